// The world map's two base pictures, each decoded once, at its first use.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

#include "wexonda/worldmap/map_surface.h"

namespace wexonda {

class MapPictures {
public:
    // The program's resources ":/worldmap/base.bmp" and ":/worldmap/full.jpg".
    MapPictures();
    MapPictures(QString basePath, QString fullPath);

    // The decoded picture; a null image when it cannot be decoded.
    const QImage& Picture(MapPicture which);
    // Puts a picture in place of the file's (tests, benchmarks).
    void SetPicture(MapPicture which, QImage picture);

private:
    QString basePath_;
    QString fullPath_;
    std::optional<QImage> base_;
    std::optional<QImage> full_;
};

}  // namespace wexonda
