// Reads the site settings file: KEY=value lines, CR LF or LF, keys in any
// case; a file too large to be a settings file is ignored as a whole.
#include "wexonda/state/site_settings.h"

#include <cstddef>
#include <string_view>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/text.h"

namespace wexonda {

namespace {

// A hand-written settings file is a few lines; anything bigger is not one.
constexpr std::size_t kMaxSiteFileBytes = 64 * 1024;

void applyLine(std::string_view line, SiteSettings& settings)
{
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    std::string key = platform::UpperCaseAscii(platform::TrimBlanksAndTabs(line.substr(0, equals)));
    std::string_view value = platform::TrimBlanksAndTabs(line.substr(equals + 1));
    if (key == "ONLINELOOKUPADDRESS") settings.OnlineLookupAddress = std::string(value);
    if (key == "UPDATESERVERHOST") settings.UpdateServerHost = std::string(value);
    if (key == "UPDATEARCHIVESIGNER") settings.UpdateArchiveSigner = std::string(value);
    if (key == "MAKERWEBADDRESS") settings.MakerWebAddress = std::string(value);
}

}  // namespace

SiteSettings ReadSiteSettings(const std::filesystem::path& file)
{
    SiteSettings settings;
    const platform::FileRead bytes = platform::ReadWholeFile(file, kMaxSiteFileBytes);
    if (!bytes) return settings;

    std::string_view text = bytes.Bytes();
    // Editors on Windows like to put a UTF-8 byte order mark in front.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        applyLine(line, settings);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return settings;
}

}  // namespace wexonda
