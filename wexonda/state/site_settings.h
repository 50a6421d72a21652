// Site settings: the read-only file "wexonda-site.cfg" beside the executable,
// one KEY=value line each (CR LF or LF).
#pragma once

#include <filesystem>
#include <string>

namespace wexonda {

struct SiteSettings {
    std::string OnlineLookupAddress;  // ONLINELOOKUPADDRESS=
};

// Missing file: the defaults. Unknown keys and broken lines are skipped.
SiteSettings ReadSiteSettings(const std::filesystem::path& file);

}  // namespace wexonda
