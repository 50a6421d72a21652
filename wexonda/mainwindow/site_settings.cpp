// Reads the site settings file: KEY=value lines, CR LF or LF, keys in any
// case; a file too large to be a settings file is ignored as a whole.
#include "wexonda/mainwindow/site_settings.h"

#include <cstddef>
#include <fstream>
#include <string_view>
#include <system_error>

namespace wexonda {

namespace {

// A hand-written settings file is a few lines; anything bigger is not one.
constexpr std::size_t kMaxSiteFileBytes = 64 * 1024;

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string upperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

void applyLine(std::string_view line, SiteSettings& settings)
{
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    std::string key = upperAscii(trimBlanks(line.substr(0, equals)));
    std::string_view value = trimBlanks(line.substr(equals + 1));
    if (key == "ONLINELOOKUPADDRESS") settings.OnlineLookupAddress = std::string(value);
}

}  // namespace

SiteSettings ReadSiteSettings(const std::filesystem::path& file)
{
    SiteSettings settings;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return settings;

    std::ifstream in(file, std::ios::binary);
    if (!in) return settings;
    // Read one byte past the limit to tell an oversized file from a full one.
    std::string bytes(kMaxSiteFileBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got > kMaxSiteFileBytes) return settings;
    bytes.resize(got);

    std::string_view text(bytes);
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
