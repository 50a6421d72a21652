// The GIF writer: colour table, LZW coder with variable code width, and the
// file's blocks.
#include "tools/demo/gif_writer.h"

#include <QColor>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace demo {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr unsigned kMaxCode = (1u << kMaxCodeBits) - 1;  // 4095
constexpr int kMaxSide = 65535;

struct Indexed {
    std::vector<QRgb> palette;
    std::vector<std::uint8_t> pixels;  // row by row
};

Indexed ExactColours(const QImage& rgb)
{
    Indexed indexed;
    std::unordered_map<QRgb, std::uint8_t> places;
    indexed.pixels.reserve(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb colour = line[x] | 0xFF000000u;
            auto found = places.find(colour);
            if (found == places.end()) {
                if (indexed.palette.size() == 256) return {};
                found = places.emplace(colour, static_cast<std::uint8_t>(indexed.palette.size())).first;
                indexed.palette.push_back(colour);
            }
            indexed.pixels.push_back(found->second);
        }
    }
    return indexed;
}

Indexed ReducedColours(const QImage& rgb)
{
    const QImage reduced = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    Indexed indexed;
    const QList<QRgb> table = reduced.colorTable();
    indexed.palette.assign(table.begin(), table.end());
    if (indexed.palette.empty()) indexed.palette.push_back(0xFF000000u);
    for (int y = 0; y < reduced.height(); ++y) {
        const uchar* line = reduced.constScanLine(y);
        for (int x = 0; x < reduced.width(); ++x) {
            const std::uint8_t index = line[x];
            indexed.pixels.push_back(index < indexed.palette.size() ? index : 0);
        }
    }
    return indexed;
}

// Codes packed least significant bit first, as GIF wants them.
class CodeWriter {
public:
    explicit CodeWriter(std::string& out) : out_(out) {}

    void Write(unsigned code, int bits)
    {
        pending_ |= static_cast<std::uint32_t>(code) << pendingBits_;
        pendingBits_ += bits;
        while (pendingBits_ >= 8) {
            out_.push_back(static_cast<char>(pending_ & 0xFF));
            pending_ >>= 8;
            pendingBits_ -= 8;
        }
    }
    void Finish()
    {
        if (pendingBits_ > 0) out_.push_back(static_cast<char>(pending_ & 0xFF));
        pending_ = 0;
        pendingBits_ = 0;
    }

private:
    std::string& out_;
    std::uint32_t pending_ = 0;
    int pendingBits_ = 0;
};

// The LZW code stream of the pixels. The code width grows as soon as the
// newest table entry needs one more bit, and the table starts afresh with a
// clear code once it holds 4095 entries: the rules every GIF reader follows.
std::string LzwCodes(const std::vector<std::uint8_t>& pixels, int minCodeBits)
{
    std::string stream;
    CodeWriter writer(stream);
    const unsigned clear = 1u << minCodeBits;
    const unsigned end = clear + 1;
    std::unordered_map<std::uint32_t, unsigned> table;  // (prefix code << 8 | pixel) -> code
    int codeBits = minCodeBits + 1;
    unsigned newest = end;
    auto restart = [&]() {
        table.clear();
        codeBits = minCodeBits + 1;
        newest = end;
    };

    writer.Write(clear, codeBits);
    unsigned current = pixels.empty() ? 0 : pixels.front();
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const std::uint32_t key = (static_cast<std::uint32_t>(current) << 8) | pixels[i];
        auto found = table.find(key);
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        writer.Write(current, codeBits);
        table.emplace(key, ++newest);
        if (newest >= (1u << codeBits) && codeBits < kMaxCodeBits) ++codeBits;
        if (newest == kMaxCode) {
            writer.Write(clear, codeBits);
            restart();
        }
        current = pixels[i];
    }
    if (!pixels.empty()) {
        writer.Write(current, codeBits);
        // The reader adds one more entry on this code and may widen its
        // codes before it reads the end code.
        if (newest + 1 >= (1u << codeBits) && codeBits < kMaxCodeBits) ++codeBits;
    }
    writer.Write(end, codeBits);
    writer.Finish();
    return stream;
}

void PutWord(std::string& out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

std::string GifBytes(const QImage& picture)
{
    if (picture.isNull() || picture.width() > kMaxSide || picture.height() > kMaxSide) return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Indexed indexed = ExactColours(rgb);
    if (indexed.palette.empty()) indexed = ReducedColours(rgb);

    int tableBits = 1;
    while ((1u << tableBits) < indexed.palette.size()) ++tableBits;
    const int minCodeBits = tableBits < 2 ? 2 : tableBits;

    std::string out = "GIF89a";
    PutWord(out, rgb.width());
    PutWord(out, rgb.height());
    // A global colour table of 2^tableBits entries, 8 bits a primary.
    out.push_back(static_cast<char>(0x80 | (7 << 4) | (tableBits - 1)));
    out.push_back('\0');  // background colour
    out.push_back('\0');  // square pixels
    for (std::size_t i = 0; i < (1u << tableBits); ++i) {
        const QRgb colour = i < indexed.palette.size() ? indexed.palette[i] : 0xFF000000u;
        out.push_back(static_cast<char>(qRed(colour)));
        out.push_back(static_cast<char>(qGreen(colour)));
        out.push_back(static_cast<char>(qBlue(colour)));
    }

    out.push_back(',');  // the image at 0,0 over the whole screen, no local table
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, rgb.width());
    PutWord(out, rgb.height());
    out.push_back('\0');

    out.push_back(static_cast<char>(minCodeBits));
    const std::string codes = LzwCodes(indexed.pixels, minCodeBits);
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t size = codes.size() - at < 255 ? codes.size() - at : 255;
        out.push_back(static_cast<char>(size));
        out.append(codes, at, size);
    }
    out.push_back('\0');
    out.push_back(';');
    return out;
}

}  // namespace demo
