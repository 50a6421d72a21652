// Small text helpers every subsystem shares: trimming blanks, the month
// names and the date texts.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// A blank is ' ' only: record fields, index keys, configuration values and
// typed callsigns keep a TAB as it stands.
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimLeadingBlanks(std::string_view text);
std::string_view TrimTrailingBlanks(std::string_view text);

// ' ' and TAB, for the hand-written files and settings our own layer adds
// (the site settings file, the drive table), where a TAB is a typing slip.
std::string_view TrimBlanksAndTabs(std::string_view text);

// "Jan" to "Dec" for months 1 to 12, "" for any other number.
std::string_view MonthAbbreviation(unsigned month);

// A calendar date through a pattern: "yyyy" the four-digit year, "mmm" the
// month's abbreviation, "mm" the two-digit month, "dd" the two-digit day;
// every other character stands as it is ("mmm dd, yyyy" -> "Nov 05, 2007").
// The caller checks that the date is one.
std::string FormatDate(int year, unsigned month, unsigned day, std::string_view pattern);
std::string FormatDate(const std::tm& local, std::string_view pattern);

// The general date and time of a broken-down local time: month/day/year
// without leading zeros and a 12-hour clock, "3/5/2007 12:07:09 AM".
std::string GeneralDateText(const std::tm& local);

}  // namespace platform
