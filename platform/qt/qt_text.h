// The one conversion between the system's Windows-1252 bytes and QString.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString ToQString(std::string_view bytes);
std::string FromQString(const QString& text);

}  // namespace platform
