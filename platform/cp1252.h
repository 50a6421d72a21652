// Windows-1252, the single-byte code page all record and file text is kept in:
// its letter case and its conversion to and from UTF-16 for the window edge.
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

// Letter case as the system's comparisons see it: a-z, the accented letters
// E0-FE (but the division sign F7) and C0-DE (but the multiplication sign D7),
// and the four whose capitals sit in 80-9F (s caron, oe, z caron, y
// diaeresis). Every other byte stays as it is.
char UpperCase1252(char c);
char LowerCase1252(char c);
std::string UpperCase1252(std::string_view text);
std::string LowerCase1252(std::string_view text);

// a-z only, for names and keys that are plain ASCII by design.
char UpperCaseAscii(char c);
std::string UpperCaseAscii(std::string_view text);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform
