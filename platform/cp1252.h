// Windows-1252, the single-byte code page all record and file text is kept in,
// and its conversion to and from UTF-16 for the window edge.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Every byte maps to one UTF-16 code unit; the five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same-numbered C1 controls
// so the round trip is lossless.
std::u16string Cp1252ToUtf16(std::string_view bytes);

// Characters with no Windows-1252 byte become '?'.
std::string Utf16ToCp1252(std::u16string_view text);

}  // namespace platform
