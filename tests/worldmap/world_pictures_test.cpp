// The map's pictures as the build embeds them: their sizes, and the
// whole-world bitmap's 24 bits per pixel.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include "wexonda/worldmap/ui/world_pictures.h"

namespace {

TEST(WorldPictures, EmbeddedInTheirSizes)
{
    wexonda::InitWorldMapPictures();
    struct Case {
        const char* resource;
        int width;
        int height;
    };
    for (const Case& c : {Case{wexonda::kBasePictureResource, 798, 397}, Case{wexonda::kFullPictureResource, 4096, 2048},
                          Case{wexonda::kPreviewPictureResource, 160, 80}}) {
        SCOPED_TRACE(c.resource);
        QImageReader reader(QString::fromLatin1(c.resource));
        EXPECT_EQ(reader.size(), QSize(c.width, c.height)) << reader.errorString().toStdString();
    }
    QFile bitmap(QString::fromLatin1(wexonda::kBasePictureResource));
    ASSERT_TRUE(bitmap.open(QIODevice::ReadOnly));
    const QByteArray header = bitmap.read(30);
    ASSERT_EQ(header.size(), 30);
    EXPECT_EQ(header.left(2), QByteArray("BM"));
    EXPECT_EQ(static_cast<unsigned char>(header[28]), 24);  // bits per pixel
}

}  // namespace
