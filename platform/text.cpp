// Trimming blanks, month names and date texts.
#include "platform/text.h"

#include <array>
#include <cstdio>

namespace platform {

namespace {

constexpr std::array<std::string_view, 12> kMonthAbbreviations = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::string digits(long value, int width)
{
    char text[32];
    // Zero-padded to at least width digits: digits(7, 2) gives "07"; a wider value is not cut, so
    // year 12345 gives "12345".
    std::snprintf(text, sizeof text, "%0*ld", width, value);
    return text;
}

}  // namespace

std::string_view TrimLeadingBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

std::string_view TrimTrailingBlanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string_view TrimBlanks(std::string_view text) { return TrimTrailingBlanks(TrimLeadingBlanks(text)); }

std::string_view TrimBlanksAndTabs(std::string_view text)
{
    while (!text.empty() && isBlankOrTab(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlankOrTab(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view MonthAbbreviation(unsigned month)
{
    // Months 0 and 13 give the empty view, so "mmm" then adds nothing to a FormatDate text.
    if (month < 1 || month > kMonthAbbreviations.size()) return {};
    return kMonthAbbreviations[month - 1];
}

std::string FormatDate(int year, unsigned month, unsigned day, std::string_view pattern)
{
    std::string text;
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::string_view rest = pattern.substr(at);
        // Patterns match case-sensitively and "mmm" is tried before "mm": "mmmm" for month 11
        // gives "Nov" then a literal "m", "Novm"; "YYYY" and "yyy" stay as written.
        if (rest.starts_with("yyyy")) {
            text += digits(year, 4);
            at += 4;
        } else if (rest.starts_with("mmm")) {
            text += MonthAbbreviation(month);
            at += 3;
        } else if (rest.starts_with("mm")) {
            text += digits(month, 2);
            at += 2;
        } else if (rest.starts_with("dd")) {
            text += digits(day, 2);
            at += 2;
        } else {
            text += pattern[at];
            ++at;
        }
    }
    return text;
}

std::string FormatDate(const std::tm& local, std::string_view pattern)
{
    // std::tm counts years from 1900 and months from 0: tm_year 107 and tm_mon 10 give 2007 and
    // 11.
    return FormatDate(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday),
                      pattern);
}

std::string GeneralDateText(const std::tm& local)
{
    // Midnight (0) shows as 12 AM, noon (12) as 12 PM, and 13 as 1 PM; AM or PM comes from the
    // 24-hour value.
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[96];
    std::snprintf(text, sizeof text, "%d/%d/%04d %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, hour, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
    return text;
}

}  // namespace platform
