// The photo browser's list, picture choice, letter jump and placement.
#include "wexonda/windows/photo_browser.h"

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text_lines.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/pictures.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// Any resolution status other than Ok returns false and leaves file as it was.
bool findFile(Session& session, const std::string& systemPath, std::filesystem::path& file)
{
    platform::DriveMap::Resolution found = session.services.drives.Resolve(systemPath);
    if (found.status != platform::DriveMap::Status::Ok) return false;
    file = found.path;
    return true;
}

}  // namespace

PhotoList ReadPhotoList(Session& session)
{
    PhotoList list;
    std::filesystem::path file;
    // A list that cannot be found returns quietly with read false; only a found file that cannot
    // be read is logged.
    if (!findFile(session, session.lookup.DatabaseDrive + "\\ham0\\photos\\photos.txt", file)) return list;
    platform::FileRead content = platform::ReadWholeFile(file);
    if (!content) {
        WriteLog(session, "Could not read photos.txt");
        return list;
    }
    list.read = true;
    // Every line becomes an entry, empty ones included.
    platform::ForEachLine(content.Bytes(), [&](std::string_view line) { list.entries.emplace_back(line); });
    return list;
}

std::string PhotoCountCaption(std::size_t count)
{
    return platform::GeneralNumberText(static_cast<double>(count)) + " callsigns";
}

std::string getPDir(std::string_view call) { return PhotoSubfolder(call); }

// For example, with both pictures present and which 0, the first picture is shown and the button
// is enabled. With the first picture missing, which becomes 1, the second is loaded and the button
// is disabled.
void DisplayPhoto(Session& session, BrowserPhotoView& view, std::string_view call, int which)
{
    std::filesystem::path first;
    std::filesystem::path second;
    bool hasFirst = false;
    bool hasSecond = false;
    // A line that could name another folder never reaches a path: it has
    // neither picture.
    if (IsSafePictureName(call)) {
        const std::string base = session.lookup.DatabaseDrive + "\\ham0\\photos\\" + getPDir(call) + std::string(call);
        hasFirst = findFile(session, base + ".jpg", first);
        hasSecond = findFile(session, base + "-.jpg", second);
    }

    if (hasFirst) {
        if (which == 0) {
            // A failed load returns before the button is set and before the redraw.
            if (!view.LoadPhoto(first)) return;
            view.SetPhotoVisible(true);
        }
    } else {
        view.SetPhotoVisible(false);
        // Forcing which to 1 makes the second picture the one shown below.
        which = 1;
    }
    if (hasSecond) {
        view.SetViewPhotoEnabled(true);
        if (which == 1) {
            // The button is enabled first and then disabled again, because the second picture is
            // the one being shown.
            view.SetViewPhotoEnabled(false);
            if (!view.LoadPhoto(second)) return;
            view.SetPhotoVisible(true);
        }
    } else {
        view.SetViewPhotoEnabled(false);
    }
    view.RedrawPhoto();
}

std::optional<std::size_t> NextEntryStartingWith(const std::vector<std::string>& entries, std::size_t current,
                                                 char letter)
{
    const std::size_t count = entries.size();
    if (count == 0) return std::nullopt;
    const char wanted = platform::UpperCaseAscii(letter);
    // Starting one past current puts current itself last, at n = count - 1.
    const std::size_t start = current < count ? current + 1 : 0;
    for (std::size_t n = 0; n < count; ++n) {
        // With 5 entries and current 3, the indices checked are 4, 0, 1, 2 and 3.
        const std::size_t i = (start + n) % count;
        const std::string& entry = entries[i];
        if (!entry.empty() && platform::UpperCaseAscii(entry.front()) == wanted) return i;
    }
    return std::nullopt;
}

std::array<BrowserPlace, 6> BrowserPlacement(double w, double h)
{
    using C = BrowserControl;
    // For a 300 x 200 inner area, the list is 89 x 158, the photo sits at (112, 8) with size 180 x
    // 135, and Exit sits at (235, 154).
    return {{
        {C::ListCalls, 8, 8, 89, h - 42},
        {C::LabelHint, 8, h - 33, -1, -1},
        {C::LabelPhotos, 8, h - 17, -1, -1},
        {C::Photo, 112, 8, w - 120, h - 65},
        {C::ButtonViewPhoto, (w - 48) / 2, h - 46, 97, 41},
        {C::ButtonExit, w - 65, h - 46, 57, 41},
    }};
}

}  // namespace wexonda
