// A remote server's own text made fit for a message box or a status box.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The most of a server's text that is ever shown.
inline constexpr std::size_t kMaxShownServerText = 1000;

// Control characters other than CR and LF dropped, and cut to at most
// kMaxShownServerText characters, the last three of them "..." when it was
// longer. A server can send anything; a box then still fits the screen.
std::string ServerTextForBox(std::string_view text);

}  // namespace platform
