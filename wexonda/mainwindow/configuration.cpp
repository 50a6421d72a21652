// Reading and writing "wexonda.cfg": the key table, the value rules of each
// key and the crash marker that guards a read.
#include "wexonda/mainwindow/configuration.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "wexonda/base/drive_search.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// The settings file and the crash marker both sit in the working directory that ReadConfiguration
// and WriteConfiguration take from the session's drives.
constexpr const char* kConfigFile = "wexonda.cfg";
constexpr const char* kMarkerFile = "readingconfig";
constexpr std::string_view kMarkerText = "READING CONFIG\r\n";
constexpr std::string_view kRevertQuestion =
    "It seems Wexonda did not start properly last time.  Do you want to revert to the default Wexonda "
    "configuration? (this usually fixes startup errors)";

// The longest line the writer makes is a few hundred bytes; a longer line is
// not a setting and is skipped without being held in memory.
constexpr std::size_t kMaxLineBytes = 8192;
// Windows' window coordinates end at 32767 pixels, 15 twips each; a bigger
// window size cannot be a real one.
constexpr double kMaxWindowTwips = 32767.0 * 15.0;
// The largest font size the font dialog offers.
constexpr double kMaxFontPoints = 2160.0;

// ---- texts ----------------------------------------------------------------

// "text, trimmed": no surrounding blanks, upper case, and never a line end
// that would split the line in two.
std::string trimmedUpper(std::string_view text)
{
    std::string value = platform::UpperCase1252(platform::TrimBlanks(text));
    // Removing CR and LF keeps a value on its own line; a callsign holding a line end followed by
    // "ROWS=5" would otherwise write a second setting.
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

// The text with its case and blanks kept, only line ends removed; the reader still upper-cases the
// whole line, so a font name written as "Arial" reads back as "ARIAL".
std::string unchanged(std::string_view text)
{
    std::string value(text);
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A text that is a number as a whole, blanks around it allowed: sign, digits
// with an optional "." and fraction, an optional exponent. Out of the range of
// a double it is no number.
std::optional<double> wholeNumber(std::string_view text)
{
    // Blanks are trimmed before the scan, so " 12 " is a number, while "12 x" fails at the end
    // check because the scan stops before the end.
    text = platform::TrimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign is read by hand and the parse starts after it, because std::from_chars takes
    // neither a leading '+' nor a sign it would need to be told about; "-2.5" parses "2.5" and is
    // negated at the end.
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    // Digits are counted across both sides of the point, so "5.", ".5" and "5.0" are numbers and a
    // lone "." or "-" is not.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
        // An "e" needs at least one digit after its optional sign: "1e" and "1e+" are refused,
        // "1e3" gives 1000.
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    std::from_chars_result parsed =
        std::from_chars(text.data() + start, text.data() + text.size(), value, std::chars_format::general);
    // The scan has already checked the form, so this catches values out of range for a double
    // (from_chars reports result_out_of_range) and any infinity.
    if (parsed.ec != std::errc{} || parsed.ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// A check box's value: the leading number rounded half to even; the box
// takes 0, 1 and 2 only.
std::optional<int> checkValue(std::string_view value)
{
    double v = platform::LeadingNumber(value);
    // The range test is written as a negation so that a NaN from LeadingNumber is refused too.
    // Worked values: "1.5" has whole 1 (odd) and rounds to 2, "2.5" stays 2, "-0.5" has whole -1
    // and rounds to 0, "2.6" rounds to 3 and is refused.
    if (!(v > -1.0 && v < 3.0)) return std::nullopt;
    double whole = std::floor(v);
    double fraction = v - whole;
    double rounded = fraction < 0.5 ? whole : fraction > 0.5 ? whole + 1 : (std::fmod(whole, 2.0) == 0 ? whole : whole + 1);
    if (rounded == 0) return 0;
    if (rounded == 1) return 1;
    if (rounded == 2) return 2;
    return std::nullopt;
}

std::optional<std::uint32_t> hexColour(std::string_view value)
{
    value = platform::TrimBlanks(value);
    // At most eight hex digits, so the value always fits in 32 bits without overflow; an empty
    // text or a ninth digit is refused.
    if (value.empty() || value.size() > 8) return std::nullopt;
    std::uint32_t colour = 0;
    for (char c : value) {
        std::uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else return std::nullopt;
        // Digits are taken most significant first: "80000012" builds 0x80000012.
        colour = colour * 16 + digit;
    }
    return colour;
}

std::string colourText(std::uint32_t colour)
{
    char text[16];
    // "%X" gives upper-case hex without leading zeros, so 0x0000FF is written as "FF"; sixteen
    // bytes hold the eight digits and the terminator.
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(colour));
    return text;
}

const char* booleanText(bool value) { return value ? "True" : "False"; }

// ---- reading ----------------------------------------------------------------

class Reader {
public:
    // The reader keeps references to the session, the hooks and the session's settings, so it must
    // not outlive any of them; it changes the session in place as each line arrives.
    Reader(Session& session, const ConfigurationHooks& hooks)
        : session_(session), hooks_(hooks), settings_(session.settings)
    {
    }

    // One line as the file holds it (without its line end).
    void Line(std::string_view raw)
    {
        // Every line counts toward the line number, blank ones included, so the number logged for
        // the first ignored line is its 1-based place in the file.
        ++lineNumber_;
        const std::string line = platform::UpperCase1252(platform::TrimBlanks(raw));
        // The two-character test comes before the "=" search, so "D:" sets the database drive and
        // a two-character line that holds "=" is never read as a setting.
        if (line.size() == 2) {
            setDrive(line);
            return;
        }
        if (line.empty()) return;
        std::size_t equals = line.find('=');
        if (equals == std::string::npos || !apply(std::string_view(line).substr(0, equals),
                                                  std::string_view(line).substr(equals + 1))) {
            Ignored();
        }
    }

    // A line that is not a setting (unknown, or too long to be one).
    void Ignored()
    {
        // Only the first ignored line's number is kept; the rest are only counted, and the log
        // never holds their text.
        if (ignored_ == 0) firstIgnored_ = lineNumber_;
        ++ignored_;
    }

    void OverlongLine()
    {
        // An overlong line never reaches Line, so its number is counted here to keep later line
        // numbers right.
        ++lineNumber_;
        Ignored();
    }

    void Finish()
    {
        // Nothing is logged when every line was understood.
        if (ignored_ == 0) return;
        WriteLog(session_, "Lines of wexonda.cfg not understood: " + std::to_string(ignored_) +
                               " (the first is line " + std::to_string(firstIgnored_) + ")");
    }

private:
    void invalid(std::string_view key, std::string_view value)
    {
        WriteLog(session_, "Invalid " + std::string(key) + " setting: " + std::string(platform::TrimBlanks(value)));
    }

    void setDrive(const std::string& drive)
    {
        // The old two-character form sets the same things as a CDROM= line, without its log entry.
        session_.lookup.DatabaseDrive = drive;
        settings_.InputCDROM = drive;
        if (session_.lookup.driveSearchView != nullptr) session_.lookup.driveSearchView->RefreshDriveBox();
    }

    void check(std::string_view key, std::string_view value, int& box)
    {
        // An invalid value is logged and leaves the box as it was, so the setting keeps its value
        // from before the file.
        if (std::optional<int> v = checkValue(value)) {
            box = *v;
        } else {
            invalid(key, value);
        }
    }

    // The three font Booleans: the German words of older versions, then
    // True and False; anything else is logged and taken as false.
    bool localisedBoolean(std::string_view key, std::string_view value)
    {
        // Blanks and case do not matter: " true " and "Zutreffend" both give true.
        std::string t = platform::UpperCase1252(platform::TrimBlanks(value));
        if (t == "FALSCH") return false;
        if (t == "ZUTREFFEND") return true;
        if (t == "TRUE") return true;
        if (t == "FALSE") return false;
        WriteLog(session_, "Invalid " + std::string(key) + " setting: " + t);
        return false;
    }

    void fontSize(std::string_view key, std::string_view value, double& size)
    {
        double v = platform::LeadingNumber(value);
        // Zero, negative and NaN sizes fail this test and are logged, leaving the font size
        // unchanged.
        if (v > 0 && v <= kMaxFontPoints) {
            size = v;
        } else {
            invalid(key, value);
        }
    }

    void windowSize(std::string_view key, std::string_view value, double& size)
    {
        double v = platform::LeadingNumber(value);
        // 0 is allowed here, unlike a font size; the upper bound is 32767 × 15 = 491505 twips.
        if (v >= 0 && v <= kMaxWindowTwips) {
            size = v;
        } else {
            invalid(key, value);
        }
    }

    // MAINTOP / MAINLEFT: off the screen's far edge centres the window, a
    // negative place becomes the near edge.
    void mainPlace(std::string_view value, double screenExtent, std::optional<double>& place)
    {
        // A negative place becomes 0 before the test. With a screen height of 11520 twips,
        // MAINTOP=-200 gives 0 and MAINTOP=12000 centres the window instead of storing a place.
        double v = platform::LeadingNumber(value);
        if (v < 0) v = 0;
        if (v > screenExtent) {
            // Centring sets both MainTop and MainLeft, whichever key asked for it.
            centerMainWindow();
        } else {
            place = v;
        }
    }

    // `Mainscrn.CenterForm(1)` at the moment its line is read: the window's
    // size is what the lines before it gave (MAINWIDTH=, MAINHEIGHT=), else
    // its size before the file. The window takes the place when the reading
    // is done; a later MAINTOP= or MAINLEFT= line still overrides it.
    void centerMainWindow()
    {
        const Settings& s = settings_;
        // A size of 0 or less counts as not read yet. Example: screen 19200 × 10800, window 9600 ×
        // 7200 gives MainTop 1800 and MainLeft 4800.
        const double width = s.MainWidth > 0 ? s.MainWidth : hooks_.mainWindowSize.width;
        const double height = s.MainHeight > 0 ? s.MainHeight : hooks_.mainWindowSize.height;
        settings_.MainTop = (hooks_.screen.height - height) / 2;
        settings_.MainLeft = (hooks_.screen.width - width) / 2;
    }

    void colour(std::string_view key, std::string_view value, std::uint32_t& setting,
                const std::function<bool(std::uint32_t)>& window)
    {
        // The order matters: the window hook is asked only for a text that parses and passes
        // IsColour, and the setting changes only when the hook, if set, accepts the colour.
        std::optional<std::uint32_t> c = hexColour(value);
        if (!c || !IsColour(*c) || (window && !window(*c))) {
            invalid(key, value);
            return;
        }
        setting = *c;
    }

    bool apply(std::string_view key, std::string_view value)
    {
        // Values are stored exactly as split from the upper-cased line; only EMAIL= and the
        // protected password are trimmed again, and the TrimBlanks in invalid affects only the log
        // text.
        Settings& s = settings_;
        Account& account = session_.account;
        const ScreenSize& screen = hooks_.screen;

        if (key == "CALL") {
            s.InputCallsign = value;
        } else if (key == "USERNAME") {
            account.AccountUserName = value;
        } else if (key == "INTERNETPASSWORD") {
            account.AccountPassword = value;
            // A clear password from an older file drops any kept sealed text, so the writer
            // protects this one afresh.
            account.KeptProtectedPassword.clear();
        } else if (key == "INTERNETPASSWORDPROTECTED") {
            const std::string_view sealed = platform::TrimBlanks(value);
            platform::ProtectedText clear = hooks_.passwordStore.Unprotect(sealed);
            // On success the clear text is used and nothing is kept; on failure the password is
            // left empty and the sealed text is kept so configurationText can write it back
            // unchanged.
            account.AccountPassword = clear.ok ? clear.text : std::string();
            account.KeptProtectedPassword = clear.ok ? std::string() : std::string(sealed);
            if (!clear.ok) WriteLog(session_, "Could not recover the stored Internet password: " + clear.error);
        } else if (key == "EMAIL") {
            account.AccountEmail = platform::TrimBlanks(value);
        } else if (key == "LAT") {
            s.Latitude = value;
        } else if (key == "LONG") {
            s.Longitude = value;
        } else if (key == "CHECKDISPLAYKILOMETERS") {
            check(key, value, s.CheckDisplayKilometers);
        } else if (key == "CHECKDISPLAYDMS") {
            check(key, value, s.CheckDisplayDMS);
        } else if (key == "ONLINELOOKUPS") {
            // TRUE and FALSE are tested first; any other whole number counts as its truth, so "-1"
            // and "2" turn lookups on and "0" turns them off.
            std::string t = platform::UpperCase1252(platform::TrimBlanks(value));
            if (t == "TRUE") {
                s.MenuOnlineLookups = true;
            } else if (t == "FALSE") {
                s.MenuOnlineLookups = false;
            } else if (std::optional<double> n = wholeNumber(t)) {
                s.MenuOnlineLookups = *n != 0;
            } else {
                invalid(key, value);
            }
        } else if (key == "PRINTCALL") {
            check(key, value, s.CheckCallsignOnLabels);
            // The ONLYUSA box's enabled state follows PRINTCALL; it is recomputed even when the
            // value was refused, from whatever PRINTCALL now holds.
            s.CheckOnlyUSAEnabled = s.CheckCallsignOnLabels != 0;
        } else if (key == "ONLYUSA") {
            check(key, value, s.CheckOnlyUSA);
            // Recomputed here too, so the result is the same whichever of the two lines comes
            // first.
            s.CheckOnlyUSAEnabled = s.CheckCallsignOnLabels != 0;
        } else if (key == "OLDSTYLELABEL") {
            check(key, value, s.CheckOldStyleLabels);
        } else if (key == "CDROM") {
            session_.lookup.DatabaseDrive = value;
            WriteLog(session_, "  In wexonda.cfg, CDROM=" + std::string(value));
            s.InputCDROM = value;
            if (session_.lookup.driveSearchView != nullptr) session_.lookup.driveSearchView->RefreshDriveBox();
        } else if (key == "MAINTOP") {
            mainPlace(value, screen.height, s.MainTop);
        } else if (key == "MAINLEFT") {
            mainPlace(value, screen.width, s.MainLeft);
        } else if (key == "MAINWIDTH") {
            windowSize(key, value, s.MainWidth);
        } else if (key == "MAINHEIGHT") {
            windowSize(key, value, s.MainHeight);
        } else if (key == "LABELWIDTH") {
            s.TextLabelWidth = value;
        } else if (key == "LABELHEIGHT") {
            s.TextLabelHeight = value;
        } else if (key == "HORIZONTAL") {
            s.TextHorizontal = value;
        } else if (key == "VERTICAL") {
            s.TextVertical = value;
        } else if (key == "LEFTMARGIN") {
            s.TextLeftMargin = value;
        } else if (key == "TOPMARGIN") {
            s.TextTopMargin = value;
        } else if (key == "COLUMNS") {
            s.TextColumns = value;
        } else if (key == "ROWS") {
            s.TextRows = value;
        } else if (key == "FONTNAME") {
            s.LabelFont.name = value;
        } else if (key == "FONTSIZE") {
            fontSize(key, value, s.LabelFont.size);
        } else if (key == "FONTBOLD") {
            s.LabelFont.bold = localisedBoolean(key, value);
        } else if (key == "FONTITALIC") {
            s.LabelFont.italic = localisedBoolean(key, value);
        } else if (key == "PICTUREFORMBACK") {
            colour(key, value, s.PictureFormBack, hooks_.ChangeBackColor);
        } else if (key == "PICTUREFORMFORE") {
            colour(key, value, s.PictureFormFore, hooks_.ChangeForeColor);
        } else if (key == "PICTUREDISPLAYTEXTBACK") {
            colour(key, value, s.PictureDisplayTextBack, {});
        } else if (key == "PICTUREDISPLAYTEXTFORE") {
            colour(key, value, s.PictureDisplayTextFore, {});
        } else if (key == "PICTURECALLINPUTBACK") {
            colour(key, value, s.PictureCallInputBack, {});
        } else if (key == "PICTURECALLINPUTFORE") {
            colour(key, value, s.PictureCallInputFore, {});
        } else if (key == "MAINSCRNDISPLAYTEXTFONTNAME") {
            s.DisplayTextFont.name = value;
        } else if (key == "MAINSCRNDISPLAYTEXTFONTBOLD") {
            s.DisplayTextFont.bold = localisedBoolean(key, value);
        } else if (key == "MAINSCRNDISPLAYTEXTFONTSIZE") {
            fontSize(key, value, s.DisplayTextFont.size);
        } else if (key == "TOPFIELD" || key == "LEFTFIELD") {
            // The field-search window is loaded before its place is set or it is asked to centre
            // itself.
            if (hooks_.LoadFieldSearch) hooks_.LoadFieldSearch();
            const bool top = key == "TOPFIELD";
            double v = platform::LeadingNumber(value);
            // A place beyond the screen asks the window to centre itself; 0, a negative or NaN
            // place is dropped without a log entry.
            if (v > (top ? screen.height : screen.width)) {
                if (hooks_.CenterForm) hooks_.CenterForm(2);
            } else if (v > 0) {
                (top ? s.TopField : s.LeftField) = v;
            }
        } else if (key == "WIDTHFIELD") {
            if (hooks_.LoadFieldSearch) hooks_.LoadFieldSearch();
            windowSize(key, value, s.WidthField);
        } else if (key == "HEIGHTFIELD") {
            if (hooks_.LoadFieldSearch) hooks_.LoadFieldSearch();
            windowSize(key, value, s.HeightField);
        } else if (key == "VIEWTOP" || key == "VIEWLEFT") {
            const bool top = key == "VIEWTOP";
            double v = platform::LeadingNumber(value);
            // Only a place in (0, screen extent] is kept; anything else is dropped without a log
            // entry and without centring.
            if (v <= (top ? screen.height : screen.width) && v > 0) (top ? s.ViewTop : s.ViewLeft) = v;
        } else if (key == "VIEWWIDTH") {
            windowSize(key, value, s.ViewWidth);
        } else if (key == "VIEWHEIGHT") {
            windowSize(key, value, s.ViewHeight);
        } else if (key == "REVERSEMONTHDAY") {
            check(key, value, s.CheckReverseMonthDay);
            // The date line is rebuilt even when the value was refused, since the box may still
            // hold a value from before the file.
            if (hooks_.ShowCurrentDate) hooks_.ShowCurrentDate();
        } else if (key == "SHOWTIPS") {
            check(key, value, s.CheckTips);
        } else {
            // An unknown key makes Line count the line as ignored.
            return false;
        }
        return true;
    }

    Session& session_;
    const ConfigurationHooks& hooks_;
    Settings& settings_;
    // All three counters start at 0 for each Reader, and a Reader serves one read.
    std::size_t lineNumber_ = 0;
    std::size_t ignored_ = 0;
    std::size_t firstIgnored_ = 0;
};

// Feeds the file's lines to the reader. Lines end at CR LF, a lone CR or a
// lone LF; a line longer than kMaxLineBytes is skipped as it streams past.
// A file that cannot be opened or read reads as far as it goes.
void readLines(const std::filesystem::path& file, Reader& reader)
{
    // A file that cannot be opened leaves the settings untouched; Finish then logs nothing.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::string line;
    bool overlong = false;
    bool afterCR = false;
    bool any = false;
    auto endLine = [&]() {
        if (overlong) reader.OverlongLine();
        else reader.Line(line);
        line.clear();
        overlong = false;
        any = true;
    };
    std::array<char, 65536> block;
    for (;;) {
        ssize_t got = ::read(fd, block.data(), block.size());
        // A read cut short by a signal is retried; any other error ends the read, and the text
        // gathered so far still goes to the reader below.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t k = 0; k < got; ++k) {
            char c = block[static_cast<std::size_t>(k)];
            // afterCR joins CR LF into one line end while a lone CR still ends a line:
            // "A\r\nB\rC\n" gives the lines A, B and C. The flag is cleared here, so CR LF LF
            // still yields an empty line after B.
            if (afterCR && c == '\n') {
                afterCR = false;
                continue;
            }
            afterCR = c == '\r';
            if (c == '\r' || c == '\n') {
                endLine();
            } else if (!overlong) {
                // Once a line passes kMaxLineBytes its remaining bytes are dropped until the next
                // line end, which then reports it through OverlongLine.
                if (line.size() < kMaxLineBytes) line.push_back(c);
                else overlong = true;
            }
        }
    }
    ::close(fd);
    // A last line with no line end still reaches the reader; an empty file sends one empty line,
    // which Line only counts.
    if (!line.empty() || overlong || !any) endLine();
}

void writeMarker(const std::filesystem::path& file)
{
    // O_NOFOLLOW refuses to write through a symbolic link; a marker that cannot be written is
    // skipped and the read goes on without it.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;
    platform::WriteAll(fd, kMarkerText);
    ::close(fd);
}

// The general number of a label-layout box's text, or nothing when the text
// is no number.
std::optional<std::string> labelNumber(const std::string& text)
{
    // " 2.5 " gives the text of 2.5, while an empty or "abc" box gives nothing, and the writer
    // then writes no line for that box.
    std::optional<double> v = wholeNumber(text);
    if (!v) return std::nullopt;
    return platform::GeneralNumberText(*v);
}

// A main-window place as written: 1 when it lies off the screen.
double writtenMainPlace(const std::optional<double>& place, double screenExtent)
{
    // An empty place is written as 0, and one below 0 or past the screen's extent as 1, so the
    // file never holds a place the reader would centre.
    double v = place.value_or(0);
    return v < 0 || v > screenExtent ? 1 : v;
}

}  // namespace

bool IsColour(std::uint32_t colour)
{
    // Example: 0x00FF8040 passes, 0x80000012 passes, 0x8000001F and 0x01000000 fail.
    const std::uint32_t high = colour & 0xFF000000u;
    if (high == 0) return true;
    return high == 0x80000000u && (colour & 0x00FFFFFFu) <= 0x1E;
}

void ReadConfiguration(Session& session, const ConfigurationHooks& hooks)
{
    // The error_code overloads keep every filesystem call here from throwing; a failed check reads
    // as no file and a failed remove is ignored.
    const std::filesystem::path& work = session.services.drives.WorkDir();
    const std::filesystem::path config = work / kConfigFile;
    const std::filesystem::path marker = work / kMarkerFile;
    std::error_code error;

    // symlink_status makes a marker that is a link count as present even when it points nowhere.
    if (std::filesystem::exists(std::filesystem::symlink_status(marker, error))) {
        platform::Answer answer = session.services.prompts.Ask(kRevertQuestion, platform::Buttons::YesNo,
                                                               platform::kProgramTitle, platform::Icon::None);
        if (answer == platform::Answer::Yes) {
            // Yes removes both files and returns before reading, so the settings keep their
            // defaults and the next write creates a new file.
            std::filesystem::remove(marker, error);
            std::filesystem::remove(config, error);
            return;
        }
    }
    if (!std::filesystem::exists(config, error)) return;

    // The marker is written before the first line is applied and removed only after Finish, so a
    // crash anywhere in between leaves it for the next start's question.
    writeMarker(marker);
    Reader reader(session, hooks);
    readLines(config, reader);
    reader.Finish();
    std::filesystem::remove(marker, error);
}

namespace {

// The file's bytes, line by line in the writer's order.
std::string configurationText(Session& session, const ConfigurationHooks& hooks)
{
    const Settings& s = session.settings;
    const Account& account = session.account;
    const ScreenSize& screen = hooks.screen;
    std::string text;
    // Every line ends with CR LF, which the reader takes as one line end.
    auto line = [&text](std::string_view key, std::string_view value) {
        text.append(key);
        text.append(value);
        text.append("\r\n");
    };
    auto number = [](double value) { return platform::GeneralNumberText(value); };

    line("CALL=", trimmedUpper(s.InputCallsign));
    line("LAT=", trimmedUpper(s.Latitude));
    line("LONG=", trimmedUpper(s.Longitude));
    // These two are written as bare integers with std::to_string; the other check values go
    // through GeneralNumberText.
    line("CHECKDISPLAYKILOMETERS=", std::to_string(s.CheckDisplayKilometers));
    line("CHECKDISPLAYDMS=", std::to_string(s.CheckDisplayDMS));
    line("PRINTCALL=", number(s.CheckCallsignOnLabels));
    line("ONLYUSA=", number(s.CheckOnlyUSA));
    line("OLDSTYLELABEL=", number(s.CheckOldStyleLabels));
    line("USERNAME=", trimmedUpper(account.AccountUserName));

    const std::string password = trimmedUpper(account.AccountPassword);
    // The kept sealed text is used only when no clear password is known; a password recovered,
    // typed or read from an INTERNETPASSWORD= line is protected again.
    if (password.empty() && !account.KeptProtectedPassword.empty()) {
        // The password that could not be recovered at start-up goes back as
        // it was read: the key may be readable again at the next start.
        line("INTERNETPASSWORDPROTECTED=", unchanged(account.KeptProtectedPassword));
    } else {
        // An empty password is protected too; on failure the line is written with an empty value
        // and the failure is logged.
        platform::ProtectedText sealed = hooks.passwordStore.Protect(password);
        if (!sealed.ok) WriteLog(session, "Could not protect the Internet password: " + sealed.error);
        line("INTERNETPASSWORDPROTECTED=", sealed.ok ? sealed.text : std::string());
    }

    line("EMAIL=", trimmedUpper(account.AccountEmail));
    line("CDROM=", trimmedUpper(s.InputCDROM));
    // The keys are written in mixed case; the reader upper-cases each line, so they still match.
    line("PictureFormBack=", colourText(s.PictureFormBack));
    line("PictureFormFore=", colourText(s.PictureFormFore));
    line("PictureDisplayTextBack=", colourText(s.PictureDisplayTextBack));
    line("PictureDisplayTextFore=", colourText(s.PictureDisplayTextFore));
    line("PictureCallInputBack=", colourText(s.PictureCallInputBack));
    line("PictureCallInputFore=", colourText(s.PictureCallInputFore));
    line("MainscrnDisplayTextFontName=", unchanged(s.DisplayTextFont.name));
    line("MainscrnDisplayTextFontBold=", booleanText(s.DisplayTextFont.bold));
    line("MainscrnDisplayTextFontSize=", number(s.DisplayTextFont.size));
    line("MAINTOP=", number(writtenMainPlace(s.MainTop, screen.height)));
    line("MAINLEFT=", number(writtenMainPlace(s.MainLeft, screen.width)));
    line("MAINWIDTH=", number(s.MainWidth));
    line("MAINHEIGHT=", number(s.MainHeight));
    line("ONLINELOOKUPS=", booleanText(s.MenuOnlineLookups));

    const std::array<std::pair<const char*, const std::string*>, 8> labelBoxes = {{
        {"LABELWIDTH=", &s.TextLabelWidth},
        {"LABELHEIGHT=", &s.TextLabelHeight},
        {"HORIZONTAL=", &s.TextHorizontal},
        {"VERTICAL=", &s.TextVertical},
        {"LEFTMARGIN=", &s.TextLeftMargin},
        {"TOPMARGIN=", &s.TextTopMargin},
        {"COLUMNS=", &s.TextColumns},
        {"ROWS=", &s.TextRows},
    }};
    // Each box's text is checked with wholeNumber, so a box holding no number writes no line and
    // its setting keeps its value at the next read.
    for (const auto& [key, box] : labelBoxes) {
        if (std::optional<std::string> value = labelNumber(*box)) line(key, *value);
    }

    line("FONTNAME=", unchanged(s.LabelFont.name));
    line("FONTSIZE=", number(s.LabelFont.size));
    line("FONTBOLD=", booleanText(s.LabelFont.bold));
    line("FONTITALIC=", booleanText(s.LabelFont.italic));
    line("TOPFIELD=", number(s.TopField));
    line("LEFTFIELD=", number(s.LeftField));
    // A width or height of 0 writes no line, so the next read keeps that setting at its value from
    // before the file.
    if (s.WidthField != 0) line("WIDTHFIELD=", number(s.WidthField));
    if (s.HeightField != 0) line("HEIGHTFIELD=", number(s.HeightField));
    line("VIEWTOP=", number(s.ViewTop));
    line("VIEWLEFT=", number(s.ViewLeft));
    line("VIEWWIDTH=", number(s.ViewWidth));
    line("VIEWHEIGHT=", number(s.ViewHeight));
    line("REVERSEMONTHDAY=", number(s.CheckReverseMonthDay));
    line("SHOWTIPS=", number(s.CheckTips));
    return text;
}

}  // namespace

void WriteConfiguration(Session& session, const ConfigurationHooks& hooks)
{
    // The whole text is built in memory first, so nothing is written unless every line was made.
    const std::string text = configurationText(session, hooks);
    // Through a rewrite file beside it: a crash or a full disk leaves the old file.
    platform::FileWriteFailure failure;
    // Failure leaves the old file and only adds a log entry; the caller gets no result.
    if (!platform::WriteFileAtomically(session.services.drives.WorkDir() / kConfigFile, text, kConfigRewriteFile,
                                       &failure)) {
        WriteLog(session, "Could not write wexonda.cfg: " + platform::DescribeWriteFailure(failure));
    }
}

}  // namespace wexonda
