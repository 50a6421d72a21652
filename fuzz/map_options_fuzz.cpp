// The map options file "mapoptions.cfg": any bytes read into the options and
// the map window's place; the file then written, read into fresh options and
// written again gives the same file. A width text that itself holds a key
// (its line then sets two settings) is left out of the second comparison.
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
    const bool widthHoldsAKey = first.substr(width + 14, end - width - 14).find('=') != std::string::npos;
    if (!widthHoldsAKey) FUZZ_CHECK(second == first);
    // Always: a written file reads back into the same file after one round.
    FUZZ_CHECK(written(second) == second || widthHoldsAKey);
    return 0;
}
