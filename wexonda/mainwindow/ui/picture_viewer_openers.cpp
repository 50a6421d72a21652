// The picture viewer openers: the picture's path, the viewer's saved place,
// its caption and its fit to the picture.
#include "wexonda/mainwindow/ui/picture_viewer_openers.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QScreen>

#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/pictures.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/photo_viewer_layout.h"
#include "wexonda/windows/ui/form_view_full_photo.h"

namespace wexonda {

namespace {

// A callsign or country code becomes one file name inside its picture
// folder; anything that could name another folder opens nothing.
bool isPlainName(std::string_view name)
{
    if (name.empty()) return false;
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    return name.find("..") == std::string_view::npos;
}

std::string photoPath(const Session& session, const std::string& call, std::string_view ending)
{
    return session.lookup.DatabaseDrive + "\\ham0\\photos\\" + PhotoSubfolder(call) + call + std::string(ending);
}

bool exists(Session& session, const std::string& systemPath)
{
    return session.services.drives.Resolve(systemPath).status == platform::DriveMap::Status::Ok;
}

// The picture kinds the database's pictures come in; the content decides,
// as a misnamed file is still the picture it holds.
bool isPictureFormat(const QByteArray& format)
{
    return format == "gif" || format == "jpeg" || format == "jpg" || format == "bmp";
}

// The picture, or nothing (with a log line) when the file is gone or cannot
// be read: a removed medium must not end the program.
std::optional<QImage> readPicture(Session& session, const std::string& systemPath)
{
    const platform::DriveMap::Resolution found = session.services.drives.Resolve(systemPath);
    if (found.status == platform::DriveMap::Status::Ok) {
        QImageReader reader(QFile::decodeName(QByteArray::fromStdString(found.path.native())));
        reader.setDecideFormatFromContent(true);
        QImage picture;
        if (isPictureFormat(reader.format()) && reader.read(&picture)) return picture;
    }
    WriteLog(session, "Picture not loaded: " + systemPath);
    return std::nullopt;
}

void applySavedPlace(const Settings& settings, FormViewFullPhoto& viewer)
{
    if (settings.ViewTop != 0) viewer.SetTopTwips(settings.ViewTop);
    if (settings.ViewLeft != 0) viewer.SetLeftTwips(settings.ViewLeft);
    if (settings.ViewHeight != 0) viewer.SetHeightTwips(settings.ViewHeight);
    if (settings.ViewWidth != 0) viewer.SetWidthTwips(settings.ViewWidth);
}

// The picture plus margins (in pixels), never larger than the screen's
// available area.
void fitToPicture(FormViewFullPhoto& viewer, int marginX, int marginY)
{
    const QSize picture = viewer.PictureSize();
    const double width = PixelsToTwips(picture.width() + marginX);
    const double height = PixelsToTwips(picture.height() + marginY);
    const QScreen* screen = viewer.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        viewer.SetWidthTwips(width);
        viewer.SetHeightTwips(height);
        return;
    }
    const QRect available = screen->availableGeometry();
    const double screenWidth = PixelsToTwips(available.width());
    const double screenHeight = PixelsToTwips(available.height());
    viewer.SetWidthTwips(width < screenWidth ? width : screenWidth);
    viewer.SetHeightTwips(height < screenHeight ? height : screenHeight);
}

}  // namespace

void ButtonViewFullPhoto_Click(Session& session, PhotoViewerHost& host)
{
    LookupState& lookup = session.lookup;
    lookup.CurrentCall = lookup.TextHiddenCallsign;
    const std::string call = lookup.CurrentCall;
    if (!isPlainName(call)) {
        WriteLog(session, "Picture not loaded: callsign " + call);
        return;
    }
    const std::optional<QImage> picture =
        readPicture(session, std::string(platform::TrimBlanks(photoPath(session, call, "-.JPG"))));
    if (!picture) return;

    FormViewFullPhoto& viewer = host.Viewer();
    applySavedPlace(session.settings, viewer);
    viewer.SetCaption("View large photo/QSL card - " + call);
    viewer.SetPicture(*picture);
    viewer.SetPhotoVisible(true);
    fitToPicture(viewer, 50, 50);
    viewer.Refresh();
    viewer.ShowViewer();
}

void Photo_Click(Session& session, PhotoViewerHost& host)
{
    const std::string call = session.lookup.CurrentCall;
    if (!isPlainName(call)) {
        WriteLog(session, "Picture not loaded: callsign " + call);
        return;
    }
    std::string path = photoPath(session, call, ".jpg");
    if (!exists(session, path)) path = photoPath(session, call, "-.jpg");
    const std::optional<QImage> picture = readPicture(session, path);
    if (!picture) return;

    FormViewFullPhoto& viewer = host.Viewer();
    applySavedPlace(session.settings, viewer);
    viewer.SetCaption("View photo - " + call);
    viewer.SetPicture(*picture);
    viewer.SetPhotoVisible(true);
    fitToPicture(viewer, 50, 60);
    viewer.ShowViewer();
    viewer.Refresh();
}

void Map_Click(Session& session, PhotoViewerHost& host)
{
    const LookupState& lookup = session.lookup;
    FormViewFullPhoto& viewer = host.Viewer();
    applySavedPlace(session.settings, viewer);

    const std::string path = lookup.DatabaseDrive + "\\ham0\\maps\\" + lookup.CountryCode + ".gif";
    if (isPlainName(lookup.CountryCode) && exists(session, path)) {
        // A map that cannot be read leaves the previous picture in place;
        // the rest goes on regardless.
        if (const std::optional<QImage> picture = readPicture(session, path)) viewer.SetPicture(*picture);
        viewer.SetCaption("View Map - " + lookup.CountryName);
        fitToPicture(viewer, 50, 60);
        viewer.SetPhotoVisible(true);
        viewer.ShowViewer();
    } else {
        viewer.SetCaption("No map found " + lookup.CurrentCall);
        viewer.SetPhotoVisible(false);
    }
    viewer.Refresh();
}

void MapViewerFollowUp(Session& session, PhotoViewerHost& host)
{
    if (host.IsShownWithPicture()) Map_Click(session, host);
}

}  // namespace wexonda
