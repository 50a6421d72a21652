// The map options file "mapoptions.cfg": any bytes read into the options and
// the map window's place; the file then written, read into fresh options and
// written again gives the same file, and from the second write on always.
//
// Why the first rewrite need not be a fixed point when the width text holds
// "MAPDISPLAYLONGPATH=": the reader looks for every key anywhere in a line
// and takes as its value the line from the key's length on. In the width
// line ("MAPPRINTWIDTH=" and the text) that value for the long-path key is
// the width text from its sixth character on, so the text
// "123451MAPDISPLAYLONGPATH=" also sets the long path, to 1. The width
// line comes after the long-path line, so the long-path value written
// before it does not read back as itself. No other key can do this: every
// other value must be the whole tail (a colour, "TRUE", "FALSE"), which a
// line that starts with the width key cannot give, and the position lines
// come after the width line and always hold a position on the screen. It
// cannot be made a fixed point without changing the file's format: the
// width is written as its text and the lines in their order, and the
// reader's rule is the format's. So then the first and the second write
// differ at most in their long-path line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "wexonda/worldmap/map_options_file.h"

namespace {

constexpr wexonda::MapScreenSize kScreen{19200, 14400};

std::string written(std::string_view bytes)
{
    wexonda::MapOptionsModel options;
    const wexonda::MapPlaceRead place = wexonda::ApplyMapOptionsText(bytes, options, kScreen);
    int left = 0;
    int top = 0;
    wexonda::CentredMapPlace(kScreen, left, top);
    if (place.top) {
        FUZZ_CHECK(*place.top >= 0 && *place.top < kScreen.height);
        top = *place.top;
    }
    if (place.left) {
        FUZZ_CHECK(*place.left >= 0 && *place.left < kScreen.width);
        left = *place.left;
    }
    FUZZ_CHECK(options.CheckDisplayLongPath >= 0 && options.CheckDisplayLongPath <= 2);
    return wexonda::MapOptionsText(options, top, left);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string first = written(bytes);
    const std::string second = written(first);
    const std::size_t width = first.find("MAPPRINTWIDTH=");
    const std::size_t end = first.find("\r\n", width);
    const bool widthSetsTheLongPath =
        first.substr(width, end - width).find("MAPDISPLAYLONGPATH=") != std::string::npos;
    if (widthSetsTheLongPath) {
        // All but the long-path line, which comes first.
        FUZZ_CHECK(second.substr(second.find("\r\n")) == first.substr(first.find("\r\n")));
    } else {
        FUZZ_CHECK(second == first);
    }
    FUZZ_CHECK(written(second) == second);
    return 0;
}
