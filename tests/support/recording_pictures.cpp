// The recording fake of the main window's pictures.
#include "tests/support/recording_pictures.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/number_text.h"

namespace testing_support {

namespace {

std::string number(double value) { return platform::GeneralNumberText(value); }

// "WxH" at the start of text; 0 x 0 when it is not there.
wexonda::PictureSize parseSize(const std::string& text)
{
    // Neither part may have leading spaces, and text after the height is ignored. "640x480 px"
    // gives 640 x 480, while "640", "640x" and " 640x480" give 0 x 0.
    wexonda::PictureSize size;
    const char* end = text.data() + text.size();
    double width = 0;
    double height = 0;
    auto [afterWidth, widthError] = std::from_chars(text.data(), end, width);
    if (widthError != std::errc{} || afterWidth == end || *afterWidth != 'x') return size;
    auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, height);
    if (heightError != std::errc{}) return size;
    size.width = width;
    size.height = height;
    return size;
}

}  // namespace

// Each box records its own name with the change, for example "Photo hidden", into the one trace it
// shares with RecordingPictures.
void RecordingPictureBox::SetVisible(bool value)
{
    visible = value;
    owner_.Record(name_ + (value ? " shown" : " hidden"));
}

void RecordingPictureBox::SetEnabled(bool value)
{
    enabled = value;
    owner_.Record(name_ + (value ? " enabled" : " disabled"));
}

bool RecordingPictureBox::Load(const std::filesystem::path& file)
{
    // The error_code overloads keep a missing path from throwing; is_regular_file then reports
    // false.
    std::error_code error;
    std::string content;
    if (std::filesystem::is_regular_file(file, error)) {
        std::ifstream in(file, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A missing path, a directory, or content starting "unreadable" is recorded as "load failed".
    // In each of these cases loaded, natural and loads are left as they were.
    if (!std::filesystem::is_regular_file(file, error) || content.starts_with("unreadable")) {
        owner_.Record(name_ + " load failed " + file.filename().string());
        return false;
    }
    // A successful load sets the natural size from the text but leaves size alone; size changes
    // only through SetPlace and SetSize.
    loaded = file;
    natural = parseSize(content);
    ++loads;
    owner_.Record(name_ + " load " + file.filename().string());
    return true;
}

// Sets size as well as the position, so Size() returns the placed width and height.
void RecordingPictureBox::SetPlace(double leftValue, double topValue, double width, double height)
{
    left = leftValue;
    top = topValue;
    size = {width, height};
    owner_.Record(name_ + " place" + number(leftValue) + number(topValue) + number(width) + number(height));
}

void RecordingPictureBox::SetSize(double width, double height)
{
    size = {width, height};
    owner_.Record(name_ + " size" + number(width) + number(height));
}

// Button and focus calls go into the same trace as the boxes, so tests can check their order
// relative to each other.
void RecordingPictures::SetPrintPhotoEnabled(bool enabled)
{
    printPhotoEnabled = enabled;
    Record(enabled ? "Print Photo enabled" : "Print Photo disabled");
}

// Unlike SetLargePhotoEnabled, this also sets largePhotoItalic and adds " italic" to the trace
// entry when it is true.
void RecordingPictures::SetLargePhotoButton(bool enabled, bool italic)
{
    largePhotoEnabled = enabled;
    largePhotoItalic = italic;
    Record(std::string("Large Photo ") + (enabled ? "enabled" : "disabled") + (italic ? " italic" : ""));
}

void RecordingPictures::SetLargePhotoEnabled(bool enabled)
{
    largePhotoEnabled = enabled;
    Record(std::string("Large Photo ") + (enabled ? "enabled" : "disabled"));
}

void RecordingPictures::FocusCallInput()
{
    ++focusCalls;
    Record("focus CallInput");
}

// redraws and the other counters let a test count calls without searching the trace.
void RecordingPictures::Redraw()
{
    ++redraws;
    Record("redraw");
}

void RecordingPictures::MapViewerFollowUp()
{
    ++followUps;
    Record("map viewer follow-up");
}

}  // namespace testing_support
