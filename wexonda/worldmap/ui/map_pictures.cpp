// Lazily decoded base pictures.
#include "wexonda/worldmap/ui/map_pictures.h"

#include <utility>

#include "wexonda/worldmap/ui/world_pictures.h"

namespace wexonda {

// Delegates to the two-path constructor with the built-in resource paths. When
// WEXONDA_MAP_PICTURES is defined, it also registers the resources before any picture is loaded.
MapPictures::MapPictures()
    : MapPictures(QString::fromLatin1(kBasePictureResource), QString::fromLatin1(kFullPictureResource))
{
#ifdef WEXONDA_MAP_PICTURES
    InitWorldMapPictures();
#endif
}

MapPictures::MapPictures(QString basePath, QString fullPath)
    : basePath_(std::move(basePath)), fullPath_(std::move(fullPath))
{
}

// Decodes each picture on its first call and caches the result, including a null image. A failed
// load is therefore not retried, and later calls return the same cached reference.
const QImage& MapPictures::Picture(MapPicture which)
{
    std::optional<QImage>& slot = which == MapPicture::Base ? base_ : full_;
    if (!slot) {
        const QString& path = which == MapPicture::Base ? basePath_ : fullPath_;
        QImage image;
        if (!path.isEmpty()) image.load(path);
        // RGB32 is the same format the map surface's image uses.
        if (!image.isNull()) image = image.convertToFormat(QImage::Format_RGB32);
        slot = std::move(image);
    }
    return *slot;
}

// Filling the slot also means the lazy load from the path never runs for that picture.
void MapPictures::SetPicture(MapPicture which, QImage picture)
{
    (which == MapPicture::Base ? base_ : full_) = std::move(picture);
}

}  // namespace wexonda
