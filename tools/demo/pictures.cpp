// The demo pictures, drawn with QPainter on plain images without smoothing,
// so a map keeps a handful of exact colours for its GIF.
#include "tools/demo/pictures.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace demo {

namespace {

// FNV-1a: the same text always gives the same shapes and colours.
std::uint32_t Hash(std::string_view text)
{
    // These are FNV-1a's 32-bit offset basis and prime: each byte is XORed in and then multiplied,
    // wrapping modulo 2^32.
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// The next of a small sequence of numbers drawn from a seed (xorshift32).
std::uint32_t Step(std::uint32_t& state)
{
    // Callers seed the state with Hash(...) | 1, so it is never zero; xorshift would keep a zero
    // state at zero for good.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// 5 x 7 glyphs, one byte a row from the top, bit 4 the leftmost column.
using Glyph = std::array<std::uint8_t, 7>;

// Lower-case letters are folded to upper case first. A character with no glyph, such as a space,
// gets an all-blank one and still takes an advance, so it draws as a gap.
Glyph GlyphOf(char c)
{
    static constexpr Glyph kLetters[26] = {
        {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
        {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},
        {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
        {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
        {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
        {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
        {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},
        {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
        {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
        {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
        {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
        {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
        {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},
    };
    static constexpr Glyph kDigits[10] = {
        {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
        {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
        {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
        {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
        {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    };
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    if (c == '/') return {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10};
    if (c == '-') return {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};
    if (c == '.') return {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C};
    return {};
}

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;

int TextWidth(std::string_view text, int scale)
{
    // Each character takes 6 columns, but the blank spacing column after the last one is not
    // counted: "AB" at scale 2 is (2 * 6 - 1) * 2 = 22 pixels.
    return text.empty() ? 0 : (static_cast<int>(text.size()) * kGlyphAdvance - 1) * scale;
}

// The text in block letters of scale x scale pixels a dot, centred on
// centreX with its top at top; characters that would leave maxWidth are
// left off.
void DrawBlockText(QPainter& painter, std::string_view text, int centreX, int top, int scale, int maxWidth,
                   const QColor& colour)
{
    while (!text.empty() && TextWidth(text, scale) > maxWidth) text.remove_suffix(1);
    // The loop above drops whole characters from the end until the rest fits maxWidth; if not even
    // one fits, nothing is drawn.
    int left = centreX - TextWidth(text, scale) / 2;
    for (char c : text) {
        const Glyph glyph = GlyphOf(c);
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                // Bit 4 is the leftmost column, so column c tests bit 4 - c of its row.
                if ((glyph[static_cast<std::size_t>(row)] >> (kGlyphWidth - 1 - column)) & 1) {
                    painter.fillRect(left + column * scale, top + row * scale, scale, scale, colour);
                }
            }
        }
        left += kGlyphAdvance * scale;
    }
}

QImage Blank(int width, int height, const QColor& colour)
{
    // RGB32 has no alpha channel, and the fill gives every pixel the background before anything is
    // drawn.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The maps draw with only these five colours and without antialiasing, so each map keeps far fewer
// than GIF's 256 colours and they survive exactly.
const QColor kSea(168, 202, 232);
const QColor kGrid(146, 182, 216);
const QColor kLand(126, 184, 112);
const QColor kCoast(58, 96, 52);
const QColor kCapital(200, 32, 32);

void DrawGrid(QPainter& painter, int width, int height)
{
    painter.setPen(kGrid);
    // Grid lines every 20 pixels, starting at 20 so none lies on the left or top edge: the
    // 160-wide canvas gets lines at x = 20 through 140.
    for (int x = 20; x < width; x += 20) painter.drawLine(x, 0, x, height - 1);
    for (int y = 20; y < height; y += 20) painter.drawLine(0, y, width - 1, y);
}

void DrawLand(QPainter& painter, const QPolygonF& land)
{
    painter.setPen(kCoast);
    painter.setBrush(kLand);
    painter.drawPolygon(land);
}

void DrawCapital(QPainter& painter, QPointF place)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(kCapital);
    // A 5 x 5 square starting two pixels left of and above the point, so the point is its centre
    // pixel.
    painter.drawRect(QRectF(place.x() - 2, place.y() - 2, 5, 5));
}

// The lower 48 states, longitude and latitude in degrees.
constexpr double kUsOutline[][2] = {
    {-124.7, 48.4}, {-124.1, 46.0}, {-124.4, 42.0}, {-123.8, 39.8}, {-122.4, 37.2}, {-120.6, 34.6},
    {-117.1, 32.5}, {-114.7, 32.7}, {-111.0, 31.3}, {-108.2, 31.3}, {-106.5, 31.8}, {-104.5, 29.6},
    {-103.0, 29.0}, {-101.4, 29.8}, {-99.5, 27.5},  {-97.4, 25.9},  {-97.4, 27.8},  {-95.0, 29.3},
    {-93.8, 29.7},  {-90.0, 29.1},  {-89.4, 30.3},  {-86.5, 30.4},  {-84.3, 30.0},  {-82.8, 27.9},
    {-81.7, 25.3},  {-80.1, 25.8},  {-80.6, 28.4},  {-81.4, 30.7},  {-79.2, 33.2},  {-75.5, 35.2},
    {-76.0, 37.0},  {-74.0, 39.7},  {-73.9, 40.6},  {-71.0, 41.5},  {-70.0, 41.8},  {-70.7, 43.1},
    {-67.0, 44.8},  {-67.8, 47.1},  {-69.2, 47.4},  {-71.5, 45.0},  {-74.9, 45.0},  {-76.8, 43.6},
    {-79.1, 43.3},  {-79.0, 42.9},  {-82.7, 41.7},  {-83.5, 42.0},  {-82.4, 43.0},  {-82.5, 45.3},
    {-84.7, 45.8},  {-88.0, 46.6},  {-89.5, 48.0},  {-95.2, 49.0},  {-123.0, 49.0},
};

// Every map's canvas is the size of the U.S. map, as on the real CD, so the
// main window fits each one into its map box alike.
constexpr int kMapWidth = 160;
constexpr int kMapHeight = 92;

QImage UsMap()
{
    constexpr int kWidth = kMapWidth;
    constexpr int kHeight = kMapHeight;
    constexpr double kWest = -126.0;
    constexpr double kEast = -65.0;
    constexpr double kNorth = 50.5;
    constexpr double kSouth = 24.0;
    // A linear mapping of the box onto the pixels: kWest goes to x = 0 and kEast to x = 159,
    // kNorth to y = 0 and kSouth to y = 91. The box is wider for its height than the canvas (61 by
    // 26.5 degrees against 160 by 92), so the outline is stretched, not scaled evenly.
    auto place = [&](double lon, double lat) {
        return QPointF((lon - kWest) / (kEast - kWest) * (kWidth - 1), (kNorth - lat) / (kNorth - kSouth) * (kHeight - 1));
    };
    QImage image = Blank(kWidth, kHeight, kSea);
    QPainter painter(&image);
    DrawGrid(painter, kWidth, kHeight);
    QPolygonF land;
    for (const auto& point : kUsOutline) land << place(point[0], point[1]);
    DrawLand(painter, land);
    // The capital at longitude -77.0, latitude 38.9 lands at about x = (49 / 61) * 159 = 127.7 and
    // y = (11.6 / 26.5) * 91 = 39.8.
    DrawCapital(painter, place(-77.0, 38.9));
    return image;
}

}  // namespace

QImage CountryMap(std::string_view code)
{
    // Only "us" has a drawn outline; every other code gets a shape made from its hash, so the same
    // code always gives the same picture.
    if (code == "us") return UsMap();
    // Every value below is the next Step of this one state, so adding, removing or reordering a
    // Step call changes all later values and with them every country's map.
    std::uint32_t state = Hash(code) | 1u;
    // Some countries wider than high, some higher than wide: the shape is
    // scaled to fit the canvas with its proportions and centred in it.
    const double shapeWidth = 100 + static_cast<int>(Step(state) % 61);
    const double shapeHeight = 60 + static_cast<int>(Step(state) % 91);
    // shapeWidth falls in 100..160 and shapeHeight in 60..150. scale never enlarges and shrinks
    // only as far as the tighter side needs: for 130 x 120, min(1, 160 / 130, 92 / 120) = 0.767,
    // giving about 99.7 x 92.
    const double scale = std::min({1.0, kMapWidth / shapeWidth, kMapHeight / shapeHeight});
    const double width = shapeWidth * scale;
    const double height = shapeHeight * scale;
    QImage image = Blank(kMapWidth, kMapHeight, kSea);
    QPainter painter(&image);
    DrawGrid(painter, kMapWidth, kMapHeight);

    const QPointF centre(kMapWidth / 2.0, kMapHeight / 2.0);
    constexpr int kCorners = 16;
    QPolygonF land;
    // Sixteen corners evenly spaced round an ellipse; each corner's reach lies between 0.62 and
    // 0.92 of the half-size less a 4-pixel margin, so the coast wobbles but stays inside the
    // canvas.
    for (int i = 0; i < kCorners; ++i) {
        const double angle = 2 * std::numbers::pi * i / kCorners;
        const double reach = 0.62 + 0.3 * (Step(state) % 1000) / 1000.0;
        land << QPointF(centre.x() + std::cos(angle) * reach * (width / 2.0 - 4),
                        centre.y() + std::sin(angle) * reach * (height / 2.0 - 4));
    }
    DrawLand(painter, land);
    // dx and dy shift the capital by up to 10% of the shape's width and height from the centre, in
    // steps of 1%.
    const double dx = (static_cast<int>(Step(state) % 21) - 10) / 100.0 * width;
    const double dy = (static_cast<int>(Step(state) % 21) - 10) / 100.0 * height;
    DrawCapital(painter, QPointF(centre.x() + dx, centre.y() + dy));
    return image;
}

QImage Portrait(std::string_view call, std::string_view initials)
{
    static const QColor kGrounds[] = {{214, 226, 240}, {236, 224, 204}, {220, 236, 214}, {238, 214, 222}, {228, 228, 228}};
    static const QColor kShirts[] = {{52, 84, 140}, {140, 52, 52}, {60, 120, 72}, {96, 96, 104}, {150, 110, 40}};
    static const QColor kSkins[] = {{240, 204, 176}, {214, 170, 132}, {170, 120, 86}, {120, 84, 60}};
    // Background, shirt and skin are the first three Steps of the callsign's hash, in that order;
    // the shirt ellipse runs past the bottom edge (62 + 70 > 100).
    std::uint32_t state = Hash(call) | 1u;
    constexpr int kWidth = 90;
    constexpr int kHeight = 100;
    QImage image = Blank(kWidth, kHeight, kGrounds[Step(state) % 5]);
    QPainter painter(&image);
    // Antialiasing is on for the head and hair and turned off again before the initials, so their
    // block dots keep hard edges; portraits are saved as JPEG, where the extra colours cost
    // nothing.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor shirt = kShirts[Step(state) % 5];
    painter.setBrush(shirt);
    painter.drawEllipse(QRectF(8, 62, 74, 70));
    painter.setBrush(kSkins[Step(state) % 4]);
    painter.drawRect(QRectF(38, 50, 14, 16));
    painter.drawEllipse(QRectF(26, 12, 38, 44));
    painter.setBrush(QColor(70, 50, 40));
    // Qt gives chord angles in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the
    // ellipse, drawn as hair over the top of the head.
    painter.drawChord(QRectF(25, 9, 40, 30), 0, 180 * 16);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Two initials at scale 2 take 22 pixels, well inside the 80-pixel limit.
    DrawBlockText(painter, initials, kWidth / 2, 78, 2, kWidth - 10, QColor(255, 255, 255));
    return image;
}

QImage QslCard(std::string_view call, std::string_view name)
{
    static const QColor kCards[] = {{250, 240, 200}, {210, 230, 250}, {230, 250, 220}, {250, 220, 210}};
    static const QColor kInks[] = {{30, 50, 120}, {120, 30, 30}, {20, 90, 40}, {60, 40, 90}};
    std::uint32_t state = Hash(call) | 1u;
    // One pick chooses both the card colour and the ink, so they always come as a matching pair.
    const std::uint32_t pick = Step(state) % 4;
    constexpr int kWidth = 300;
    constexpr int kHeight = 190;
    QImage image = Blank(kWidth, kHeight, kCards[pick]);
    QPainter painter(&image);
    const QColor ink = kInks[pick];
    painter.setPen(QPen(ink, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(6, 6, kWidth - 12, kHeight - 12));
    // The callsign at scale 6 takes 36 pixels a character, so at most 7 fit the 270-pixel limit:
    // (7 * 6 - 1) * 6 = 246, while 8 would need 282.
    DrawBlockText(painter, call, kWidth / 2, 40, 6, kWidth - 30, ink);
    // The name at scale 2 fits 22 characters, (22 * 6 - 1) * 2 = 262 pixels; a longer name loses
    // its tail.
    DrawBlockText(painter, name, kWidth / 2, 110, 2, kWidth - 30, ink);
    DrawBlockText(painter, "QSL", kWidth / 2, 145, 3, kWidth - 30, ink);
    return image;
}

}  // namespace demo
