// The number texts: the general text of a finite number reads back as that
// number within the conversion's 15 significant digits, and the leading-number
// rule and format patterns take any text.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);

    // The first 8 bytes are a number as its bits; the rest a pattern.
    double value = 0;
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        input.remove_prefix(sizeof value);
    }
    if (std::isfinite(value)) {
        const std::string text = platform::GeneralNumberText(value);
        FUZZ_CHECK(!text.empty());
        FUZZ_CHECK(value < 0 ? text[0] == '-' : text[0] == ' ');
        const double back = platform::LeadingNumber(text);
        // 15 significant digits: at most half a unit in the 15th digit, which
        // is 5e-15 of the number at most (a bit more for the binary rounding
        // on top); numbers too small for that read back as tiny ones.
        const double tolerance = std::max(std::fabs(value) * 1e-14, 1e-300);
        FUZZ_CHECK(std::fabs(back - value) <= tolerance);
        (void)platform::FormatNumber(value, input.substr(0, 64));
    }

    // The leading-number rule over any text gives a number or 0, never NaN.
    const double read = platform::LeadingNumber(input);
    FUZZ_CHECK(!std::isnan(read));
    if (std::isfinite(read)) (void)platform::FormatNumber(read, input.substr(0, 64));
    return 0;
}
