// The flag, the small map and the operator's photo beside the record text,
// each fitted to its box in the main window.
#include "wexonda/lookup/pictures.h"

#include <filesystem>
#include <memory>
#include <string>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "wexonda/base/log.h"
#include "wexonda/state/picture_view.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

using Status = platform::DriveMap::Status;

constexpr double kFlagWidth = 57;
constexpr double kFlagHeight = 41;
constexpr double kMapRightOffset = 97;
constexpr double kMapTop = 96;
constexpr double kMapWidth = 89;
constexpr double kMapHeight = 57;
constexpr double kPhotoWidth = 89;
constexpr double kPhotoHeight = 97;

// Number text for the map's log lines: the general conversion without its
// leading blank.
std::string plainNumber(double value)
{
    std::string text = platform::GeneralNumberText(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// A callsign or country code goes into a file name as it is, so one that
// could name another folder (or a drive, or end the name early) must never
// reach a path: it simply has no picture.
bool isSafeName(std::string_view name)
{
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// The name as a log line can hold it: control bytes (a NUL, line ends) as "?".
std::string loggable(std::string_view name)
{
    std::string text(name);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    }
    return text;
}

bool checkName(Session& session, std::string_view name)
{
    if (isSafeName(name)) return true;
    WriteLog(session, "No picture for a name with a path in it: " + loggable(name));
    return false;
}

// The file at a drive path when it exists.
bool findFile(Session& session, const std::string& systemPath, std::filesystem::path& file)
{
    platform::DriveMap::Resolution found = session.services.drives.Resolve(systemPath);
    if (found.status != Status::Ok) return false;
    file = found.path;
    return true;
}

// Whether some line of the photo list equals call in upper case. Lines end
// with LF (a CR before it is dropped); blanks are part of the line. The list
// is read once per version of the file, not at every display. False when
// the list cannot be read.
bool isListed(Session& session, const std::filesystem::path& listFile, std::string_view call)
{
    auto read = [](const std::filesystem::path& path) -> std::shared_ptr<const ListedPhotos> {
        platform::FileRead file = platform::ReadWholeFile(path);
        if (!file) return nullptr;
        auto made = std::make_shared<ListedPhotos>();
        platform::ForEachLine(file.Bytes(),
                              [&](std::string_view line) { made->calls.insert(platform::UpperCaseAscii(line)); });
        return made;
    };
    const std::shared_ptr<const ListedPhotos> list = session.lookup.listedPhotos.GetFile(listFile, read);
    return list && list->calls.contains(platform::UpperCaseAscii(call));
}

}  // namespace

bool IsSafePictureName(std::string_view name) { return isSafeName(name); }

std::string PhotoSubfolder(std::string_view call)
{
    const std::string_view trimmed = platform::TrimTrailingBlanks(call);
    std::string folder;
    if (!trimmed.empty()) {
        char last = trimmed.back();
        if (last >= 'a' && last <= 'z') last = static_cast<char>(last - 'a' + 'A');
        folder.push_back(last);
    }
    folder.push_back('\\');
    return folder;
}

void DisplayFlag(Session& session)
{
    LookupState& state = session.lookup;
    if (state.CountryCode == state.LastFlagCountry) return;
    state.LastFlagCountry = state.CountryCode;
    PictureBox& flag = session.pictures->Flag();
    flag.SetVisible(false);

    const std::string& code = state.CountryCode;
    if (code.empty() || !checkName(session, code)) return;
    std::filesystem::path file;
    if (!findFile(session, state.DatabaseDrive + "\\ham0\\flags\\" + code + "-t.gif", file)) return;

    flag.SetSize(kFlagWidth, kFlagHeight);
    if (!flag.Load(file)) return;
    flag.SetVisible(true);
}

void DisplayMap(Session& session)
{
    LookupState& state = session.lookup;
    if (state.CountryCode == state.LastMapCountry) return;
    state.LastMapCountry = state.CountryCode;

    PictureView& view = *session.pictures;
    PictureBox& map = view.Map();
    const double innerWidth = view.InnerWidth();
    WriteLog(session, "Mainscrn.scalewidth" + plainNumber(innerWidth));
    map.SetPlace(innerWidth - kMapRightOffset, kMapTop, kMapWidth, kMapHeight);
    map.SetVisible(false);

    const std::string& code = state.CountryCode;
    if (!code.empty()) {
        WriteLog(session, "Look for picture file, " + loggable(code) + ".gif");
        std::filesystem::path file;
        bool loaded = false;
        if (checkName(session, code) && findFile(session, state.DatabaseDrive + "\\ham0\\maps\\" + code + ".gif", file)) {
            WriteLog(session, "Found it, load the picture");
            loaded = map.Load(file);
            if (loaded) {
                map.SetVisible(true);
                map.SetEnabled(true);
            }
        }
        if (loaded) {
            PictureSize natural = map.NaturalSize();
            const double w = natural.width;
            const double h = natural.height;
            WriteLog(session, "pixXValue:" + plainNumber(w));
            WriteLog(session, "pixYValue:" + plainNumber(h));
            WriteLog(session, "Mainscrn.Map.Width: " + plainNumber(kMapWidth));
            WriteLog(session, "Mainscrn.Map.Height: " + plainNumber(kMapHeight));
            // A picture without a size has no proportions to keep.
            if (w > 0 && h > 0) {
                if (w > h) {
                    const double ratio = h / w;
                    WriteLog(session, "mapRatio=" + plainNumber(ratio));
                    WriteLog(session, "Set Mainscrn.Map.Height to" + plainNumber(kMapWidth * ratio));
                    map.SetSize(kMapWidth, kMapWidth * ratio);
                } else {
                    WriteLog(session, "Calculate mapRatio");
                    const double ratio = w / h;
                    WriteLog(session, "mapRatio=" + plainNumber(ratio));
                    WriteLog(session, "Set Map.Width");
                    map.SetSize(kMapHeight * ratio, kMapHeight);
                }
            }
        }
    }

    // The viewer only shows the new country's map; whatever goes wrong there
    // must not stop the lookup.
    try {
        view.MapViewerFollowUp();
    } catch (...) {
    }

    view.FocusCallInput();
    WriteLog(session, "Finished DisplayMap");
}

void DisplayCallPhoto(Session& session, std::string_view call)
{
    PictureView& view = *session.pictures;
    PictureBox& photo = view.Photo();
    view.SetPrintPhotoEnabled(false);
    photo.SetVisible(false);
    // The caption keeps its italic until a listed callsign sets it afresh.
    view.SetLargePhotoEnabled(false);

    const std::string& drive = session.lookup.DatabaseDrive;
    std::filesystem::path listFile;
    if (!findFile(session, drive + "\\ham0\\photos\\photos.txt", listFile)) return;
    if (!isListed(session, listFile, call)) return;
    if (!checkName(session, call)) return;

    const std::string base = drive + "\\ham0\\photos\\" + PhotoSubfolder(call) + std::string(call);
    std::filesystem::path first;
    std::filesystem::path second;
    const bool hasFirst = findFile(session, base + ".jpg", first);
    const bool hasSecond = findFile(session, base + "-.jpg", second);

    if (hasFirst || hasSecond) {
        // An unreadable picture ends the display quietly.
        if (!photo.Load(hasFirst ? first : second)) return;
        photo.SetVisible(true);
        view.SetPrintPhotoEnabled(true);
    } else {
        photo.SetVisible(false);
        view.SetPrintPhotoEnabled(false);
    }

    if (hasSecond) {
        view.SetLargePhotoButton(true, true);
    } else {
        view.SetLargePhotoButton(false, false);
        view.Redraw();
    }

    photo.SetSize(kPhotoWidth, kPhotoHeight);
    PictureSize natural = photo.NaturalSize();
    const double w = natural.width;
    const double h = natural.height;
    // A picture without a size has no proportions to keep.
    if (w <= 0 || h <= 0) return;
    if (w > h) {
        photo.SetSize(kPhotoWidth, kPhotoWidth * h / w);
    } else {
        photo.SetSize(kPhotoHeight * w / h, kPhotoHeight);
    }
}

}  // namespace wexonda
