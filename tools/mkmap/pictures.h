// The world map's pictures, scaled from the Blue Marble picture of the
// marble-qt-data package: the whole-world 24-bit bitmap, the detailed JPEG
// and the map options preview. The build embeds them as resources.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mkmap {

inline constexpr std::string_view kBlueMarble = "maps/earth/bluemarble/bluemarble.jpg";
inline constexpr std::string_view kBasePicture = "base.bmp";        // 798 x 397, 24 bits per pixel
inline constexpr std::string_view kFullPicture = "full.jpg";        // 4096 x 2048
inline constexpr std::string_view kPreviewPicture = "preview.jpg";  // 160 x 80

// Writes the three pictures into folder; false and *error otherwise.
bool WritePictures(const std::filesystem::path& folder, const std::filesystem::path& marbleData, std::string* error);

}  // namespace mkmap
