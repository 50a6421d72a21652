// Site settings: the read-only file "wexonda-site.cfg" beside the executable,
// one KEY=value line each (CR LF or LF).
#pragma once

#include <filesystem>
#include <string>

namespace wexonda {

struct SiteSettings {
    std::string OnlineLookupAddress;  // ONLINELOOKUPADDRESS=
    std::string UpdateServerHost;     // UPDATESERVERHOST=: the update server's host name
    // UPDATEARCHIVESIGNER=: the publisher's Ed25519 public key as 64 hex
    // digits; empty or malformed refuses every monthly archive.
    std::string UpdateArchiveSigner;
    // MAKERWEBADDRESS=: the maker's web address, named at the end of the
    // heading and distance chart.
    std::string MakerWebAddress;
};

// Missing file: the defaults. Unknown keys and broken lines are skipped.
SiteSettings ReadSiteSettings(const std::filesystem::path& file);

}  // namespace wexonda
