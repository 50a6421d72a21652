// The field-search window's resize table, its growth and its key sets.
#include "wexonda/fieldsearch/field_search_layout.h"

#include <cmath>
#include <string_view>

#include "platform/twips.h"

namespace wexonda {

namespace {

// Rounds a fraction of an extent to the nearest twip, for example 0.013 * 1000 = 13.
int part(double fraction, int extent) { return static_cast<int>(std::lround(fraction * extent)); }

int grown(int outer, int inner, int minimum)
{
    const double size = platform::GrownOuterSize(outer, inner, minimum, kFieldSearchGrowthTwips);
    // The 1e-9 keeps a size a hair above a whole number, from floating error, from being raised to
    // the next, for example 800.0000000001 gives 800.
    return static_cast<int>(std::ceil(size - 1e-9));
}

}  // namespace

std::optional<FieldSearchPlacement> PlaceFieldSearch(int width, int height)
{
    // A size below either minimum gets no placement at all.
    if (width < kFieldSearchMinWidth || height < kFieldSearchMinHeight) return std::nullopt;
    const int w = width;
    const int h = height;
    FieldSearchPlacement p;
    p.grid = {part(0.013, w), 287, part(0.76, w), h - 354};
    p.wordHeadingLeft = part(0.79, w);
    p.words = {part(0.79, w), 287, part(0.2, w), h - 356};
    p.statusLeft = part(0.013, w);
    p.statusTop = h - 62;
    p.graphLeft = w - 351;
    p.graphTop = h - 63;
    p.helpLeft = part(0.013, w);
    p.helpTop = h - 35;
    p.ruleRight = w;
    p.ruleY = h - 42;
    return p;
}

OuterSize GrownFieldSearchSize(OuterSize outer, OuterSize inner)
{
    return OuterSize{grown(outer.width, inner.width, kFieldSearchMinWidth),
                     grown(outer.height, inner.height, kFieldSearchMinHeight)};
}

bool KeepsKey(SearchKeys keys, unsigned char c)
{
    // Backspace (8), blank, tag bytes and letters are kept in every key set.
    if (c == 8 || c == ' ' || c >= 181) return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // Digits are kept in every set but Street.
    if (c >= '0' && c <= '9') return keys != SearchKeys::Street;
    // The callsign box also keeps "/", and the other boxes keep "#[]!".
    const std::string_view marks = keys == SearchKeys::Callsign ? std::string_view("*?-/") : std::string_view("*?#[]!-");
    return marks.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace wexonda
