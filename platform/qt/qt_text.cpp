// The one conversion between Windows-1252 bytes and QString.
#include "platform/qt/qt_text.h"

#include "platform/cp1252.h"

namespace platform {

QString ToQString(std::string_view bytes)
{
    return QString::fromStdU16String(Cp1252ToUtf16(bytes));
}

std::string FromQString(const QString& text)
{
    return Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())));
}

}  // namespace platform
