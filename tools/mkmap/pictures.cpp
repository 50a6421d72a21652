// Scaling the Blue Marble picture with Qt.
#include "tools/mkmap/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <system_error>

#include "tools/mkdb/counts_writer.h"

namespace mkmap {

namespace {

constexpr int kJpegQuality = 90;

// Encodes into memory first and then writes atomically, so a failed encoding leaves no partial
// file. Quality 90 applies only to JPG; -1 leaves the BMP to Qt's default.
bool writePicture(const std::filesystem::path& file, const QImage& picture, const char* format, std::string* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format, std::string_view(format) == "JPG" ? kJpegQuality : -1)) {
        *error = "cannot encode " + file.filename().string() + " (is Qt's JPEG image plugin installed?)";
        return false;
    }
    return mkdb::WriteBytesAtomically(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                      error);
}

// Ignoring the aspect ratio stretches the source to exactly the size asked for; RGB888 gives the
// bitmap 24 bits per pixel.
QImage scaled(const QImage& source, int width, int height)
{
    // RGB888 so that the bitmap is written with 24 bits per pixel.
    return source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB888);
}

}  // namespace

bool WritePictures(const std::filesystem::path& folder, const std::filesystem::path& marbleData, std::string* error)
{
    const std::filesystem::path source = marbleData / kBlueMarble;
    // A null image means the file was missing or could not be decoded.
    QImage world(QString::fromStdString(source.string()));
    if (world.isNull()) {
        *error = "cannot read " + source.string() + " (from the package marble-qt-data)";
        return false;
    }
    std::error_code made;
    // The source is read first, so no folder is created when the picture is missing.
    std::filesystem::create_directories(folder, made);
    if (made) {
        *error = "cannot create " + folder.string();
        return false;
    }
    // The && chain stops at the first failure; pictures already written stay in the folder.
    return writePicture(folder / kBasePicture, scaled(world, 798, 397), "BMP", error) &&
           writePicture(folder / kFullPicture, scaled(world, 4096, 2048), "JPG", error) &&
           writePicture(folder / kPreviewPicture, scaled(world, 160, 80), "JPG", error);
}

}  // namespace mkmap
