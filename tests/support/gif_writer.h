// GIF pictures for tests, written by hand: Qt reads GIF but cannot write it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct GifColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// A width x height GIF of up to four colours; pixel(x, y) picks a colour by
// its place in colours (every pixel the first colour when pixel is empty).
// The LZW stream uses 3-bit codes with a clear code before every second
// pixel, so the code table never grows and no compression is needed.
std::string GifBytes(int width, int height, const std::vector<GifColour>& colours,
                     const std::function<int(int x, int y)>& pixel = {});

}  // namespace testing_support
