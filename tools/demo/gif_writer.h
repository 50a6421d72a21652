// GIF pictures for the demo CD: Qt reads GIF but cannot write it.
#pragma once

#include <QImage>

#include <string>

namespace demo {

// The picture as a GIF89a file of one frame with a global colour table and
// LZW-compressed pixels. A picture of up to 256 colours keeps them exactly
// (the table in the order the colours first appear); one of more colours is
// reduced to Qt's 256-colour palette first. Transparency is dropped. An
// empty string for a null picture or one larger than 65535 pixels a side.
std::string GifBytes(const QImage& picture);

}  // namespace demo
