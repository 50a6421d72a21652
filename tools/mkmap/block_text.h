// What the writers of the block files (outline and county files) share:
// degree texts and a block whose header ends in the offset of the next one.
#pragma once

#include <string>
#include <string_view>

namespace mkmap {

// Fixed with four decimals, "." whatever the locale: "-117.1167".
std::string DegreesText(double degrees);

// Appends head, the 1-based byte offset at which the next block will start,
// CR LF and body to file. The offset counts its own digits.
void AppendBlock(std::string& file, std::string_view head, std::string_view body);

}  // namespace mkmap
