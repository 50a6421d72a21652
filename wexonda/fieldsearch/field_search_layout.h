// Where the field-search window's resizable controls go for an inner size,
// how far a window too small for them grows, and which keys its inputs take.
#pragma once

#include <optional>

namespace wexonda {

// The smallest inner size (pixels) the controls are laid out for, and the
// step (twips) by which a smaller window grows.
inline constexpr int kFieldSearchMinWidth = 600;
inline constexpr int kFieldSearchMinHeight = 430;
inline constexpr double kFieldSearchGrowthTwips = 500;

struct ControlRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Pixels of the inner area. Controls the table leaves unchanged keep their
// design place in that coordinate.
struct FieldSearchPlacement {
    ControlRect grid;        // VSFlexGrid1
    int wordHeadingLeft = 0; // LabelWordOccurances
    ControlRect words;       // ListWords
    int statusLeft = 0;      // LabelHits
    int statusTop = 0;
    int graphLeft = 0;       // PictureGraph
    int graphTop = 0;
    int helpLeft = 0;        // LabelHelp
    int helpTop = 0;
    int ruleRight = 0;       // Line1's right end and height
    int ruleY = 0;
};

// The placement for an inner area of width x height; nullopt when the area
// is below the minimum, where the window grows instead.
std::optional<FieldSearchPlacement> PlaceFieldSearch(int width, int height);

struct OuterSize {
    int width = 0;
    int height = 0;
};

// The outer size a window of this outer and inner size grows to, in whole
// 500-twip steps, so that its inner area reaches the minimum; unchanged when
// it has.
OuterSize GrownFieldSearchSize(OuterSize outer, OuterSize inner);

// The key sets of the search inputs.
enum class SearchKeys {
    Callsign,  // letters, digits, "*?-/", blank
    Words,     // letters, digits, "*?#[]!-", blank
    Street,    // as Words, without digits
};

// Whether an input of the kind keeps the typed byte. Backspace (8) and the
// bytes 181 to 255 are kept by all.
bool KeepsKey(SearchKeys keys, unsigned char c);

}  // namespace wexonda
