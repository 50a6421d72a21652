// The photo browser's work without a window: the photo list, which picture of
// a callsign to show, the letter jump, and where the controls go.
//
// The photo list "\ham0\photos\photos.txt" on the database drive holds one
// callsign a line (LF or CR LF); every line is an entry as it stands. The
// pictures of a callsign c are "\ham0\photos\" S c ".jpg" and the second
// one "\ham0\photos\" S c "-.jpg", S being getPDir(c).
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wexonda {

struct Session;

inline constexpr std::string_view kNoPhotosMessage =
    "Could not find photos directory.  Maybe you copied the database to your hard drive, but not the photos?";

struct PhotoList {
    bool read = false;                // false: the list could not be read
    std::vector<std::string> entries;  // the lines, in file order
};

// Reads the photo list; a list that cannot be read gives read = false and
// no entries (the caller shows kNoPhotosMessage).
PhotoList ReadPhotoList(Session& session);

// LabelPhotos: the count in the general number conversion and " callsigns".
// A list that could not be read counts 0.
std::string PhotoCountCaption(std::size_t count);

// The photo sub-folder of a callsign with its trailing backslash.
std::string getPDir(std::string_view call);

// The picture area and the "&View Big Photo/QSL" button as DisplayPhoto
// drives them.
class BrowserPhotoView {
public:
    virtual ~BrowserPhotoView() = default;
    virtual void SetPhotoVisible(bool) {}
    // False when the file is no picture that can be shown.
    virtual bool LoadPhoto(const std::filesystem::path&) { return false; }
    virtual void SetViewPhotoEnabled(bool) {}
    virtual void RedrawPhoto() {}
};

// Shows the first (which 0) or the second (which 1) picture of call and sets
// the button: it is enabled exactly while a second picture exists and is not
// the one shown. A callsign without its first picture shows its second. A
// picture that cannot be loaded ends it quietly, leaving what was shown.
void DisplayPhoto(Session& session, BrowserPhotoView& view, std::string_view call, int which);

// The entry after current (wrapping round, current itself last) that starts
// with letter, compared without regard to ASCII case; nothing when none
// does. current past the end starts at the top.
std::optional<std::size_t> NextEntryStartingWith(const std::vector<std::string>& entries, std::size_t current,
                                                 char letter);

// The window's least inner size in pixels and the step it grows by.
inline constexpr double kBrowserMinWidth = 300;
inline constexpr double kBrowserMinHeight = 200;
inline constexpr double kBrowserGrowStepTwips = 500;

enum class BrowserControl { ListCalls, LabelHint, LabelPhotos, Photo, ButtonViewPhoto, ButtonExit };

struct BrowserPlace {
    BrowserControl control;
    double left;
    double top;
    double width;   // < 0: the control keeps its own width
    double height;  // < 0: the control keeps its own height
};

// Where the controls go for an inner area of w x h pixels.
std::array<BrowserPlace, 6> BrowserPlacement(double w, double h);

}  // namespace wexonda
