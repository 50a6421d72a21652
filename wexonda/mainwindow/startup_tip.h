// The start-up tip: one of nine short notes on the program's features in a
// message box that also lets the user switch the tips off.
#pragma once

#include <string>
#include <string_view>

namespace wexonda {

struct Session;

inline constexpr int kStartupTipCount = 9;

// Tip 1 to 9; "" for any other number.
std::string_view StartupTipText(int number);

// The tip drawn for a start at secondsSinceMidnight: the generator seeded
// with that number, one draw, each tip equally likely.
int StartupTipNumber(unsigned secondsSinceMidnight);

// `ShowStartupTip`: nothing when Settings::CheckTips is 0; otherwise the tip
// with an OK and a Cancel button, and Cancel (or Escape) switches the tips
// off.
void ShowStartupTip(Session& session, unsigned secondsSinceMidnight);
// The same at the time of day now.
void ShowStartupTip(Session& session);

}  // namespace wexonda
