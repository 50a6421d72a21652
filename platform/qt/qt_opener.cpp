// Opens addresses and files with the desktop's associated program, through
// QDesktopServices only: no shell and no command line is ever built.
#include "platform/qt/qt_opener.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "platform/qt/qt_text.h"

namespace platform {

// Only the schemes the system hands out reach the desktop: another scheme
// (file:, a custom handler) could start a program chosen by the text.
void QtOpener::OpenUrl(std::string_view address)
{
    QUrl url(ToQString(address), QUrl::StrictMode);
    if (!url.isValid()) return;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")) {
        return;
    }
    QDesktopServices::openUrl(url);
}

bool QtOpener::OpenFile(const std::filesystem::path& file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(file.c_str())));
}

}  // namespace platform
