// The uncompressed GIF writer: header, a global table of four colours, one
// image and its LZW codes in sub-blocks of at most 255 bytes.
#include "tests/support/gif_writer.h"

#include <cstddef>

namespace testing_support {

// GifBytes builds the whole file in one string in this order: the header and screen size, the
// four-entry colour table, an image descriptor covering the full screen, the packed LZW codes in
// length-prefixed sub-blocks, and the trailer.
std::string GifBytes(int width, int height, const std::vector<GifColour>& colours,
                     const std::function<int(int x, int y)>& pixel)
{
    // A minimum code size of 2 makes codes 0 to 3 the colours, 4 the clear code and 5 the end
    // code, so every code fits in 3 bits.
    constexpr std::size_t kTableColours = 4;
    constexpr std::uint32_t kClear = 4;
    constexpr std::uint32_t kEnd = 5;

    std::string out = "GIF89a";
    auto word = [&out](int value) {
        out.push_back(static_cast<char>(value & 0xFF));
        out.push_back(static_cast<char>((value >> 8) & 0xFF));
    };
    word(width);
    word(height);
    out += std::string("\x91\x00\x00", 3);  // a global table of 4 colours
    for (std::size_t i = 0; i < kTableColours; ++i) {
        // Colours past the end of colours are written as black (all zero), so an empty vector
        // gives four black entries.
        GifColour colour = i < colours.size() ? colours[i] : GifColour{};
        out.push_back(static_cast<char>(colour.red));
        out.push_back(static_cast<char>(colour.green));
        out.push_back(static_cast<char>(colour.blue));
    }
    out.push_back(',');
    word(0);
    word(0);
    word(width);
    word(height);
    out.push_back('\0');
    out.push_back('\x02');  // minimum code size

    std::string data;
    std::uint32_t bits = 0;
    int count = 0;
    // Codes are packed least significant bit first. For example, code 4 then code 1 gives bits 4
    // (count 3) and then 12 (count 6), and no byte is written until a third code takes count past
    // 8.
    auto code = [&](std::uint32_t value) {
        bits |= value << count;
        count += 3;
        while (count >= 8) {
            data.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    // The product is computed as long so that width times height cannot overflow int.
    const long pixels = static_cast<long>(width) * height;
    for (long i = 0; i < pixels; ++i) {
        // After a clear, the second pixel adds table entry 6 at most, which is why 3-bit codes
        // keep working.
        if (i % 2 == 0) code(kClear);
        const int x = static_cast<int>(i % width);
        const int y = static_cast<int>(i / width);
        // The index is masked to 0..3, so a pixel value of 5 shows colour 1.
        code(pixel ? static_cast<std::uint32_t>(pixel(x, y)) & 3u : 0u);
    }
    code(kEnd);
    // Flushes the last partial byte, with its unused high bits left zero.
    if (count > 0) data.push_back(static_cast<char>(bits & 0xFF));
    // Splits the data into length-prefixed sub-blocks: 600 bytes become blocks of 255, 255 and 90.
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        out.push_back(static_cast<char>(block.size()));
        out += block;
    }
    // A zero-length block ends the image data, and ';' ends the file.
    out.push_back('\0');
    out.push_back(';');
    return out;
}

}  // namespace testing_support
