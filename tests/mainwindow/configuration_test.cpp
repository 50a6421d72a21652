// The configuration file: the design defaults written byte for byte, a full
// round trip, the reader's value rules over a table of lines, the crash
// marker, the protected password (kept when it cannot be recovered) and the
// atomic rewrite.
#include "wexonda/mainwindow/configuration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/online_lookup.h"

namespace {

using testing_support::ReadFile;
using testing_support::TestSession;
using testing_support::WriteFile;
using wexonda::ConfigurationHooks;
using wexonda::Session;
using wexonda::Settings;

namespace fs = std::filesystem;

// 1280 x 960 pixels.
constexpr double kScreenWidth = 19200;
constexpr double kScreenHeight = 14400;
// The main window before the file is read.
constexpr double kMainWidth = 8100;
// These design sizes are what an off-screen MAINTOP or MAINLEFT centres with when no MAINHEIGHT or
// MAINWIDTH line came before it. For example, the top becomes (14400 - 6300) / 2 = 4050 and the
// left (19200 - 8100) / 2 = 5550.
constexpr double kMainHeight = 6300;

// The writer's exact bytes for a fresh session. Lines end in CR LF, and Booleans are written True
// and False. Colours are upper-case hex without leading zeros. Most numbers carry a leading blank,
// and decimals drop the leading zero (" .125"). The two CHECKDISPLAY keys have no blank.
// WIDTHFIELD and HEIGHTFIELD are absent because they are zero in a fresh session.
const std::string kDesignFile =
    "CALL=\r\n"
    "LAT=\r\n"
    "LONG=\r\n"
    "CHECKDISPLAYKILOMETERS=0\r\n"
    "CHECKDISPLAYDMS=0\r\n"
    "PRINTCALL= 0\r\n"
    "ONLYUSA= 0\r\n"
    "OLDSTYLELABEL= 0\r\n"
    "USERNAME=\r\n"
    "INTERNETPASSWORDPROTECTED=\r\n"
    "EMAIL=\r\n"
    "CDROM=\r\n"
    "PictureFormBack=FFFF80\r\n"
    "PictureFormFore=80000012\r\n"
    "PictureDisplayTextBack=FF0000\r\n"
    "PictureDisplayTextFore=FFFFFF\r\n"
    "PictureCallInputBack=FF\r\n"
    "PictureCallInputFore=FFFFFF\r\n"
    "MainscrnDisplayTextFontName=Arial\r\n"
    "MainscrnDisplayTextFontBold=True\r\n"
    "MainscrnDisplayTextFontSize= 9.75\r\n"
    "MAINTOP= 0\r\n"
    "MAINLEFT= 0\r\n"
    "MAINWIDTH= 0\r\n"
    "MAINHEIGHT= 0\r\n"
    "ONLINELOOKUPS=False\r\n"
    "LABELWIDTH= 2.625\r\n"
    "LABELHEIGHT= 1\r\n"
    "HORIZONTAL= .125\r\n"
    "VERTICAL= .063\r\n"
    "LEFTMARGIN= .25\r\n"
    "TOPMARGIN= .25\r\n"
    "COLUMNS= 3\r\n"
    "ROWS= 10\r\n"
    "FONTNAME=Arial\r\n"
    "FONTSIZE= 10\r\n"
    "FONTBOLD=False\r\n"
    "FONTITALIC=False\r\n"
    "TOPFIELD= 0\r\n"
    "LEFTFIELD= 0\r\n"
    "VIEWTOP= 0\r\n"
    "VIEWLEFT= 0\r\n"
    "VIEWWIDTH= 0\r\n"
    "VIEWHEIGHT= 0\r\n"
    "REVERSEMONTHDAY= 0\r\n"
    "SHOWTIPS= 1\r\n";

// Replaces every occurrence from left to right. The search resumes after the inserted text, so a
// replacement that contains `from` is not scanned again. The design file holds "=Arial" twice,
// once for each font name, and both are changed.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// What the hooks were asked to do.
struct Calls {
    // The `which` argument of each CenterForm call, in call order.
    std::vector<int> centered;
    // Every colour offered to the background and foreground hooks, including the ones they refuse.
    std::vector<std::uint32_t> back;
    std::vector<std::uint32_t> fore;
    // The number of times ShowCurrentDate ran.
    int dateLines = 0;
    // When set, both colour hooks return false. The reader then keeps its default and logs the
    // value as invalid.
    bool refuseColours = false;
};

// Each test gets its own TestSession `ts`. Config() and Marker() are paths inside its work
// directory, where the reader and writer look.
class ConfigurationTest : public ::testing::Test {
protected:
    fs::path Config() const { return ts.Work() / "wexonda.cfg"; }
    fs::path Marker() const { return ts.Work() / "readingconfig"; }
    Session& S() { return *ts.session; }

    // The lambdas capture `calls` by reference, so `calls` must outlive every read or write that
    // uses these hooks. `keys` names the directory that holds the password key. A different name
    // acts as another user, whose key cannot open a password sealed under "keys".
    ConfigurationHooks Hooks(Calls& calls, const char* keys = "keys")
    {
        ConfigurationHooks hooks;
        hooks.screen = {kScreenWidth, kScreenHeight};
        hooks.mainWindowSize = {kMainWidth, kMainHeight};
        hooks.CenterForm = [&calls](int which) { calls.centered.push_back(which); };
        // The hook's return value decides whether the reader keeps the colour. False keeps the
        // default and logs the line, as AWindowThatRefusesAColourKeepsTheSetting shows.
        hooks.ChangeBackColor = [&calls](std::uint32_t c) {
            calls.back.push_back(c);
            return !calls.refuseColours;
        };
        hooks.ChangeForeColor = [&calls](std::uint32_t c) {
            calls.fore.push_back(c);
            return !calls.refuseColours;
        };
        hooks.ShowCurrentDate = [&calls]() { ++calls.dateLines; };
        // The key path is always built from the fixture's `ts.dir`, even when the hooks serve
        // another TestSession. That is why a fresh session can still recover a password sealed in
        // this one. The key file ends up at keys/wexonda/password.key.
        hooks.passwordStore = platform::ProtectedStore(ts.dir.Path() / keys / "wexonda", ts.dir.Path() / "machine-id");
        return hooks;
    }

    // Reads text as the configuration file into the session.
    void Read(const std::string& text, Calls& calls)
    {
        // Reads into the fixture's own session, not a fresh one.
        WriteFile(Config(), text);
        wexonda::ReadConfiguration(S(), Hooks(calls));
    }

    std::vector<std::string> LogLines() const { return ts.log.Lines(); }

    TestSession ts;
};

TEST_F(ConfigurationTest, DesignDefaultsWriteTheExactFile)
{
    Calls calls;
    // Writes a session that never read a file, so every value is a default.
    wexonda::WriteConfiguration(S(), Hooks(calls));
    EXPECT_EQ(ReadFile(Config()), kDesignFile);
    // Only this exact name is checked. A failed write shows that the temporary file carries a
    // random suffix.
    EXPECT_FALSE(fs::exists(ts.Work() / "wexonda.cfg.new"));

    // Read back into a fresh session and written again: the same file, but
    // for the font names, which come back upper-cased like every value.
    TestSession other;
    // Fresh sessions: the design file is fed back through the reader, and the result is checked
    // against what a read sets.
    WriteFile(other.Work() / "wexonda.cfg", kDesignFile);
    wexonda::ReadConfiguration(*other.session, Hooks(calls));
    const Settings& s = other.session->settings;
    // The boxes take the values as they stand, with the writer's blank.
    EXPECT_EQ(s.TextLabelWidth, " 2.625");
    EXPECT_EQ(s.TextVertical, " .063");
    EXPECT_EQ(s.TextRows, " 10");
    EXPECT_EQ(s.LabelFont.size, 10);
    // 9.75 is exact in binary, so a plain equality check on the double holds.
    EXPECT_EQ(s.DisplayTextFont.size, 9.75);
    EXPECT_TRUE(s.DisplayTextFont.bold);
    EXPECT_EQ(s.CheckTips, 1);
    EXPECT_EQ(s.MainTop, 0.0);
    wexonda::WriteConfiguration(*other.session, Hooks(calls));
    // Both font lines change: MainscrnDisplayTextFontName and FONTNAME.
    EXPECT_EQ(ReadFile(other.Work() / "wexonda.cfg"), replaceAll(kDesignFile, "=Arial", "=ARIAL"));
    // The reader logs the CDROM line even when its value is empty, indented by two blanks. The
    // design file yields no other log line.
    EXPECT_THAT(other.log.Lines(), ::testing::ElementsAre("  In wexonda.cfg, CDROM="));
}

TEST_F(ConfigurationTest, EverySettingSurvivesARoundTrip)
{
    Settings& s = S().settings;
    // The blanks and lower case are written out and then dropped on reading, which gives "W1AW".
    s.InputCallsign = " w1aw ";
    s.Latitude = "41.71 N";
    s.Longitude = "72.73 W";
    s.CheckDisplayKilometers = 1;
    // A DMS value of 2 survives a round trip, so the box is not limited to 0 and 1.
    s.CheckDisplayDMS = 2;
    s.CheckCallsignOnLabels = 1;
    s.CheckOnlyUSA = 1;
    s.CheckOldStyleLabels = 1;
    s.CheckReverseMonthDay = 1;
    s.CheckTips = 0;
    s.InputCDROM = "d:";
    s.MenuOnlineLookups = true;
    // A system colour with the high bit set is written as 80000005 and read back unchanged.
    s.PictureFormBack = 0x80000005;
    s.PictureFormFore = 0;
    s.PictureDisplayTextBack = 0x123456;
    s.PictureDisplayTextFore = 0xA;
    s.PictureCallInputBack = 0x80000012;
    s.PictureCallInputFore = 0xFFFFFF;
    s.DisplayTextFont = {"COURIER NEW", 12.5, false, false};
    s.MainTop = 600;
    s.MainLeft = 0;
    s.MainWidth = 9000;
    s.MainHeight = 7000;
    s.TextLabelWidth = "4";
    s.TextLabelHeight = "1.5";
    s.TextHorizontal = "0";
    s.TextVertical = ".1";
    s.TextLeftMargin = ".3";
    s.TextTopMargin = ".5";
    s.TextColumns = "2";
    s.TextRows = "7";
    s.LabelFont = {"TIMES NEW ROMAN", 11.25, true, true};
    s.TopField = 300;
    s.LeftField = 450;
    s.WidthField = 9600;
    s.HeightField = 7200;
    s.ViewTop = 120;
    s.ViewLeft = 240;
    s.ViewWidth = 5000;
    s.ViewHeight = 6000;
    // User name, password, e-mail and an empty fourth field. The password's blanks and case test
    // how it is protected and recovered.
    S().account = {"w1aw", " Pass Word ", "me@example.com", ""};

    Calls calls;
    wexonda::WriteConfiguration(S(), Hooks(calls));
    const std::string file = ReadFile(Config());
    // The password as the reader would return it never appears in clear.
    EXPECT_EQ(file.find("PASS WORD"), std::string::npos);
    EXPECT_NE(file.find("CHECKDISPLAYDMS=2\r\n"), std::string::npos);
    EXPECT_NE(file.find("PictureFormBack=80000005\r\n"), std::string::npos);
    EXPECT_NE(file.find("PictureFormFore=0\r\n"), std::string::npos);
    EXPECT_NE(file.find("PictureDisplayTextFore=A\r\n"), std::string::npos);
    // Non-zero field-window sizes bring the WIDTHFIELD and HEIGHTFIELD lines, which the design
    // file lacks.
    EXPECT_NE(file.find("WIDTHFIELD= 9600\r\nHEIGHTFIELD= 7200\r\n"), std::string::npos);
    EXPECT_NE(file.find("MainscrnDisplayTextFontSize= 12.5\r\n"), std::string::npos);
    // The writer puts a blank before each label-layout text, so "0" becomes " 0" and ".1" becomes
    // " .1".
    EXPECT_NE(file.find("LABELHEIGHT= 1.5\r\nHORIZONTAL= 0\r\nVERTICAL= .1\r\n"), std::string::npos);

    TestSession other;
    WriteFile(other.Work() / "wexonda.cfg", file);
    Calls readCalls;
    wexonda::ReadConfiguration(*other.session, Hooks(readCalls));
    const Settings& r = other.session->settings;
    EXPECT_EQ(r.InputCallsign, "W1AW");
    EXPECT_EQ(r.Latitude, "41.71 N");
    EXPECT_EQ(r.Longitude, "72.73 W");
    EXPECT_EQ(r.CheckDisplayKilometers, 1);
    EXPECT_EQ(r.CheckDisplayDMS, 2);
    EXPECT_EQ(r.CheckCallsignOnLabels, 1);
    EXPECT_EQ(r.CheckOnlyUSA, 1);
    // The only-USA box is enabled because PRINTCALL was written as 1.
    EXPECT_TRUE(r.CheckOnlyUSAEnabled);
    EXPECT_EQ(r.CheckOldStyleLabels, 1);
    EXPECT_EQ(r.CheckReverseMonthDay, 1);
    EXPECT_EQ(r.CheckTips, 0);
    EXPECT_EQ(r.InputCDROM, "D:");
    // The CDROM value also sets the lookup's database drive.
    EXPECT_EQ(other.session->lookup.DatabaseDrive, "D:");
    EXPECT_TRUE(r.MenuOnlineLookups);
    EXPECT_EQ(r.PictureFormBack, 0x80000005u);
    EXPECT_EQ(r.PictureFormFore, 0u);
    EXPECT_EQ(r.PictureDisplayTextBack, 0x123456u);
    EXPECT_EQ(r.PictureDisplayTextFore, 0xAu);
    EXPECT_EQ(r.PictureCallInputBack, 0x80000012u);
    EXPECT_EQ(r.PictureCallInputFore, 0xFFFFFFu);
    // Only the form colours pass through the hooks. The four other Picture colours are stored
    // without a call.
    EXPECT_THAT(readCalls.back, ::testing::ElementsAre(0x80000005u));
    EXPECT_THAT(readCalls.fore, ::testing::ElementsAre(0u));
    // The file holds one REVERSEMONTHDAY line, and the date hook ran once.
    EXPECT_EQ(readCalls.dateLines, 1);
    EXPECT_EQ(r.DisplayTextFont.name, "COURIER NEW");
    EXPECT_EQ(r.DisplayTextFont.size, 12.5);
    EXPECT_FALSE(r.DisplayTextFont.bold);
    EXPECT_EQ(r.MainTop, 600.0);
    EXPECT_EQ(r.MainLeft, 0.0);
    EXPECT_EQ(r.MainWidth, 9000);
    EXPECT_EQ(r.MainHeight, 7000);
    // The text boxes come back with the writer's leading blank.
    EXPECT_EQ(r.TextLabelWidth, " 4");
    EXPECT_EQ(r.TextLabelHeight, " 1.5");
    EXPECT_EQ(r.TextHorizontal, " 0");
    EXPECT_EQ(r.TextVertical, " .1");
    EXPECT_EQ(r.TextLeftMargin, " .3");
    EXPECT_EQ(r.TextTopMargin, " .5");
    EXPECT_EQ(r.TextColumns, " 2");
    EXPECT_EQ(r.TextRows, " 7");
    EXPECT_EQ(r.LabelFont.name, "TIMES NEW ROMAN");
    EXPECT_EQ(r.LabelFont.size, 11.25);
    EXPECT_TRUE(r.LabelFont.bold);
    EXPECT_TRUE(r.LabelFont.italic);
    EXPECT_EQ(r.TopField, 300);
    EXPECT_EQ(r.LeftField, 450);
    EXPECT_EQ(r.WidthField, 9600);
    EXPECT_EQ(r.HeightField, 7200);
    EXPECT_EQ(r.ViewTop, 120);
    EXPECT_EQ(r.ViewLeft, 240);
    EXPECT_EQ(r.ViewWidth, 5000);
    EXPECT_EQ(r.ViewHeight, 6000);
    EXPECT_EQ(other.session->account.AccountUserName, "W1AW");
    EXPECT_EQ(other.session->account.AccountPassword, "PASS WORD");
    EXPECT_EQ(other.session->account.AccountEmail, "ME@EXAMPLE.COM");
    // A field window at 300 by 450 lies inside the screen, so nothing is centred.
    EXPECT_TRUE(readCalls.centered.empty());

    // Written again, the file is the same but for the new nonce.
    wexonda::WriteConfiguration(*other.session, Hooks(readCalls));
    // Cuts from the key to the line's CR LF but leaves the CR LF. The rest of the file can then be
    // compared byte for byte.
    auto withoutPassword = [](std::string text) {
        std::size_t at = text.find("INTERNETPASSWORDPROTECTED=");
        std::size_t end = text.find("\r\n", at);
        return text.erase(at, end - at);
    };
    EXPECT_EQ(withoutPassword(ReadFile(other.Work() / "wexonda.cfg")), withoutPassword(file));
}

// One reader case: the file's text, and what it must leave behind.
struct ReaderCase {
    // Shown by SCOPED_TRACE when one of the case's expectations fails.
    const char* name;
    std::string file;
    // Runs against the fresh session that read `file`, and against the hook calls made during that
    // read.
    std::function<void(const Session&, const Calls&)> check;
    // Compared as a whole list, so order and count both matter.
    std::vector<std::string> log;  // the exact log lines
};

// Five lines that are no setting around one with binary bytes in its value.
const char kGarbage[] = "hello world\r\nCALLW1AW\r\n=\r\n\x01\x02\xfe\xff\x00\x7f\r\nCALL=k\xe9\x00z\r\n\r\nX\r\n";

TEST_F(ConfigurationTest, ReaderAppliesEachValueRule)
{
    // A line of 20000 characters, long enough for the reader to skip it as a line it does not
    // understand.
    const std::string longLine(20000, 'X');
    const std::vector<ReaderCase> cases = {
        {"cdrom in lower case", "cdrom=e:\r\n",
         [](const Session& s, const Calls&) {
             // The key is matched in any case, and the value is upper-cased into both the lookup
             // drive and the box. The log echoes the stored form.
             EXPECT_EQ(s.lookup.DatabaseDrive, "E:");
             EXPECT_EQ(s.settings.InputCDROM, "E:");
         },
         {"  In wexonda.cfg, CDROM=E:"}},
        {"own callsign in lower case", "call=w1aw\r\n",
         [](const Session& s, const Calls&) { EXPECT_EQ(s.settings.InputCallsign, "W1AW"); }, {}},
        {"a later line wins", "CALL=K1AA\r\nCALL=K1BB\r\n",
         [](const Session& s, const Calls&) { EXPECT_EQ(s.settings.InputCallsign, "K1BB"); }, {}},
        {"an e-mail holding another key", "EMAIL= rows=4@example.com \r\nLAT=38 N\r\n",
         [](const Session& s, const Calls&) {
             // The value is everything after the first '=', trimmed and upper-cased. The "rows="
             // inside it is never taken as a key, so TextRows keeps the fresh default "10", which
             // has no blank. The next line is still read.
             EXPECT_EQ(s.account.AccountEmail, "ROWS=4@EXAMPLE.COM");
             EXPECT_EQ(s.settings.TextRows, "10");
             EXPECT_EQ(s.settings.Latitude, "38 N");
         },
         {}},
        {"a key must be the whole text before '='", "XLAT=5\r\nCALL =W1AW\r\nMYCALL=W1AW\r\n",
         [](const Session& s, const Calls&) {
             // Three lines fail: one with a prefix, one with a blank before '=', and one whose key
             // only ends in CALL. The log reports their count, 3, and the number of the first, 1.
             EXPECT_EQ(s.settings.Latitude, "");
             EXPECT_EQ(s.settings.InputCallsign, "");
         },
         {"Lines of wexonda.cfg not understood: 3 (the first is line 1)"}},
        {"main window above the screen", "MAINTOP=-50\r\nMAINLEFT=-1\r\n",
         [](const Session& s, const Calls& c) {
             // Negative main-window places are clamped to 0 instead of centred. The CenterForm
             // hook is never used for the main window.
             EXPECT_EQ(s.settings.MainTop, 0.0);
             EXPECT_EQ(s.settings.MainLeft, 0.0);
             EXPECT_TRUE(c.centered.empty());
         },
         {}},
        {"main window below the screen", "MAINTOP=20000\r\nMAINLEFT=19200\r\nMAINLEFT=19201\r\n",
         [](const Session& s, const Calls& c) {
             // The last line centres both: the design size on the screen.
             EXPECT_EQ(s.settings.MainTop, (kScreenHeight - kMainHeight) / 2);
             // An off-screen place centres both coordinates with the design size. The top becomes
             // (14400 - 6300) / 2 = 4050 and the left (19200 - 8100) / 2 = 5550. MAINLEFT=19200,
             // exactly the screen width, is not the trigger here; 19201 is.
             EXPECT_EQ(s.settings.MainLeft, (kScreenWidth - kMainWidth) / 2);
             EXPECT_TRUE(c.centered.empty());
         },
         {}},
        {"field-search window", "TOPFIELD=300\r\nTOPFIELD=0\r\nLEFTFIELD=-5\r\nLEFTFIELD=99999\r\n",
         [](const Session& s, const Calls& c) {
             // TOPFIELD=0 leaves the earlier 300 in place. The two off-screen LEFTFIELD lines
             // leave LeftField at 0 and bring a single CenterForm(2) call; the coordinates are not
             // computed.
             EXPECT_EQ(s.settings.TopField, 300);
             EXPECT_EQ(s.settings.LeftField, 0);
             EXPECT_THAT(c.centered, ::testing::ElementsAre(2));
         },
         {}},
        {"photo viewer", "VIEWTOP=14400\r\nVIEWLEFT=19201\r\nVIEWWIDTH=4000\r\nVIEWHEIGHT=-1\r\n",
         [](const Session& s, const Calls& c) {
             // VIEWTOP equal to the screen height, 14400, is kept. VIEWLEFT one past the width,
             // 19201, becomes 0 silently without centring. Only the negative height is logged.
             EXPECT_EQ(s.settings.ViewTop, 14400);
             EXPECT_EQ(s.settings.ViewLeft, 0);
             EXPECT_EQ(s.settings.ViewWidth, 4000);
             EXPECT_EQ(s.settings.ViewHeight, 0);
             EXPECT_TRUE(c.centered.empty());
         },
         {"Invalid VIEWHEIGHT setting: -1"}},
        {"window sizes", "MAINWIDTH=-100\r\nMAINHEIGHT=7000.5\r\nWIDTHFIELD=abc\r\nHEIGHTFIELD=1E400\r\n",
         [](const Session& s, const Calls&) {
             // Negative and overflowing sizes are logged and left at 0, and 1E400 is past the
             // double range. The non-numeric WIDTHFIELD=abc also gives 0 but no log line. A
             // fraction such as 7000.5 is kept.
             EXPECT_EQ(s.settings.MainWidth, 0);
             EXPECT_EQ(s.settings.MainHeight, 7000.5);
             EXPECT_EQ(s.settings.WidthField, 0);
             EXPECT_EQ(s.settings.HeightField, 0);
         },
         {"Invalid MAINWIDTH setting: -100", "Invalid HEIGHTFIELD setting: 1E400"}},
        {"font Booleans", "FONTBOLD=TRUE\r\nFONTBOLD=FALSCH\r\nFONTITALIC=zutreffend\r\n",
         [](const Session& s, const Calls&) {
             // The Boolean words are matched in any case. FALSCH reads as false and zutreffend as
             // true, and neither is logged.
             EXPECT_FALSE(s.settings.LabelFont.bold);
             EXPECT_TRUE(s.settings.LabelFont.italic);
         },
         {}},
        {"invalid font Booleans", "FONTBOLD=TRUE\r\nFONTBOLD=yes\r\nMainscrnDisplayTextFontBold= maybe \r\n",
         [](const Session& s, const Calls&) {
             // An invalid Boolean is logged and sets false. It does not keep the earlier TRUE or
             // the display font's default True. The log shows the key upper-cased and the value
             // trimmed and upper-cased.
             EXPECT_FALSE(s.settings.LabelFont.bold);
             EXPECT_FALSE(s.settings.DisplayTextFont.bold);
         },
         {"Invalid FONTBOLD setting: YES", "Invalid MAINSCRNDISPLAYTEXTFONTBOLD setting: MAYBE"}},
        {"system colour for the text", "PictureFormFore=80000012\r\n",
         [](const Session& s, const Calls& c) {
             // A system colour with the high bit set is accepted and offered to the foreground
             // hook.
             EXPECT_EQ(s.settings.PictureFormFore, 0x80000012u);
             EXPECT_THAT(c.fore, ::testing::ElementsAre(0x80000012u));
         },
         {}},
        {"colours that are not colours",
         "PictureFormBack=GREEN\r\nPictureDisplayTextBack=123456789\r\nPictureCallInputBack=FFFFFFFF\r\n"
         "PictureCallInputFore=ff00\r\nPictureDisplayTextFore=\r\n",
         [](const Session& s, const Calls& c) {
             // Each rejected colour keeps its default. GREEN is not hex, 123456789 is too long,
             // FFFFFFFF fails IsColour, and an empty value is rejected too. A rejected form colour
             // never reaches its hook. Lower-case hex such as ff00 is accepted as 0xFF00.
             EXPECT_EQ(s.settings.PictureFormBack, 0xFFFF80u);
             EXPECT_TRUE(c.back.empty());
             EXPECT_EQ(s.settings.PictureDisplayTextBack, 0xFF0000u);
             EXPECT_EQ(s.settings.PictureCallInputBack, 0xFFu);
             EXPECT_EQ(s.settings.PictureCallInputFore, 0xFF00u);
             EXPECT_EQ(s.settings.PictureDisplayTextFore, 0xFFFFFFu);
         },
         {"Invalid PICTUREFORMBACK setting: GREEN", "Invalid PICTUREDISPLAYTEXTBACK setting: 123456789",
          "Invalid PICTURECALLINPUTBACK setting: FFFFFFFF", "Invalid PICTUREDISPLAYTEXTFORE setting: "}},
        {"only-USA box checked but disabled", "PRINTCALL=0\r\nONLYUSA=1\r\n",
         [](const Session& s, const Calls&) {
             // ONLYUSA stays checked, but its enabled state follows PRINTCALL. The next case puts
             // the lines in the other order and gets enabled from PRINTCALL= 1.
             EXPECT_EQ(s.settings.CheckOnlyUSA, 1);
             EXPECT_FALSE(s.settings.CheckOnlyUSAEnabled);
         },
         {}},
        {"only-USA box enabled", "ONLYUSA=1\r\nPRINTCALL= 1\r\n",
         [](const Session& s, const Calls&) { EXPECT_TRUE(s.settings.CheckOnlyUSAEnabled); }, {}},
        {"display font size with a decimal point", "MainscrnDisplayTextFontSize= 12.75\r\nFONTSIZE=9,75\r\n",
         [](const Session& s, const Calls&) {
             // A size with a decimal point is read whole. "9,75" reads as 9 with no log line, so
             // the comma ends the number.
             EXPECT_EQ(s.settings.DisplayTextFont.size, 12.75);
             EXPECT_EQ(s.settings.LabelFont.size, 9);
         },
         {}},
        {"font sizes out of range", "FONTSIZE=0\r\nMainscrnDisplayTextFontSize=1e308\r\nFONTNAME=Courier\r\n",
         [](const Session& s, const Calls&) {
             // A zero size and a size of 1e308 are both out of range. They are logged and the
             // sizes keep 10 and 9.75, while FONTNAME on the same run is taken upper-cased.
             EXPECT_EQ(s.settings.LabelFont.size, 10);
             EXPECT_EQ(s.settings.DisplayTextFont.size, 9.75);
             EXPECT_EQ(s.settings.LabelFont.name, "COURIER");
         },
         {"Invalid FONTSIZE setting: 0", "Invalid MAINSCRNDISPLAYTEXTFONTSIZE setting: 1E308"}},
        {"check values", "CHECKDISPLAYKILOMETERS=2\r\nCHECKDISPLAYDMS=1\r\nCHECKDISPLAYDMS=5\r\n"
                         "OLDSTYLELABEL=1.5\r\nSHOWTIPS=0.5\r\nREVERSEMONTHDAY=2.5\r\nPRINTCALL=99999999999999999999\r\n",
         [](const Session& s, const Calls& c) {
             // Fractions round half to even: 1.5 gives 2, 0.5 gives 0 and 2.5 gives 2. DMS=5 is
             // logged and the earlier 1 stays. The overflowing PRINTCALL is logged and stays 0.
             // The one REVERSEMONTHDAY line gives one date call.
             EXPECT_EQ(s.settings.CheckDisplayKilometers, 2);
             EXPECT_EQ(s.settings.CheckDisplayDMS, 1);
             EXPECT_EQ(s.settings.CheckOldStyleLabels, 2);
             EXPECT_EQ(s.settings.CheckTips, 0);
             EXPECT_EQ(s.settings.CheckReverseMonthDay, 2);
             EXPECT_EQ(s.settings.CheckCallsignOnLabels, 0);
             EXPECT_EQ(c.dateLines, 1);
         },
         {"Invalid CHECKDISPLAYDMS setting: 5", "Invalid PRINTCALL setting: 99999999999999999999"}},
        {"online lookups", "ONLINELOOKUPS=TRUE\r\nONLINELOOKUPS=maybe\r\n",
         [](const Session& s, const Calls&) { EXPECT_TRUE(s.settings.MenuOnlineLookups); },
         {"Invalid ONLINELOOKUPS setting: MAYBE"}},
        {"online lookups as a number", "ONLINELOOKUPS=true\r\nONLINELOOKUPS= 0 \r\nONLINELOOKUPS=-.5\r\n"
                                       "ONLINELOOKUPS=0\r\nONLINELOOKUPS=1x\r\n",
         [](const Session& s, const Calls&) { EXPECT_FALSE(s.settings.MenuOnlineLookups); },
         {"Invalid ONLINELOOKUPS setting: 1X"}},
        {"label-layout texts as they stand", "LABELWIDTH=abc\r\nROWS= 12 \r\nCOLUMNS=1E400\r\n",
         [](const Session& s, const Calls&) {
             // Label-layout texts are stored without checking, only upper-cased. The trailing
             // blank of " 12 " goes but the leading one stays. Even 1E400 is kept as text.
             EXPECT_EQ(s.settings.TextLabelWidth, "ABC");
             EXPECT_EQ(s.settings.TextRows, " 12");
             EXPECT_EQ(s.settings.TextColumns, "1E400");
         },
         {}},
        {"the clear password of older files", "INTERNETPASSWORD=se=cret\r\n",
         [](const Session& s, const Calls&) { EXPECT_EQ(s.account.AccountPassword, "SE=CRET"); }, {}},
        {"the old drive line", "  d: \r\n",
         [](const Session& s, const Calls&) {
             // A bare drive line with blanks around it sets the drive and the box, and it is not
             // counted as not understood.
             EXPECT_EQ(s.lookup.DatabaseDrive, "D:");
             EXPECT_EQ(s.settings.InputCDROM, "D:");
         },
         {}},
        {"garbage, a missing '=' and binary bytes", std::string(kGarbage, sizeof kGarbage - 1),
         [](const Session& s, const Calls&) {
             // The five lines without a usable key are counted, including a lone "=". The blank
             // line is not counted. The CALL line's value keeps its zero byte and comes back
             // upper-cased, so the expected string is built with an explicit length of 4.
             EXPECT_EQ(s.settings.InputCallsign, std::string("K\xc9\x00Z", 4));
         },
         {"Lines of wexonda.cfg not understood: 5 (the first is line 1)"}},
        {"an overlong line is skipped, the next is read", "EMAIL=" + longLine + "\r\nCALL=W1AW",
         [](const Session& s, const Calls&) {
             // The overlong line is dropped whole and counted once, so EMAIL stays empty. The last
             // line needs no line ending to be read.
             EXPECT_EQ(s.account.AccountEmail, "");
             EXPECT_EQ(s.settings.InputCallsign, "W1AW");
         },
         {"Lines of wexonda.cfg not understood: 1 (the first is line 1)"}},
        {"lone CR and LF end lines too", "CALL=A1\nLAT=1 N\rLONG=2 E\r\n\r\nROWS=3",
         [](const Session& s, const Calls&) {
             // LF, CR and CR LF each end a line. The blank line between them is neither an error
             // nor counted.
             EXPECT_EQ(s.settings.InputCallsign, "A1");
             EXPECT_EQ(s.settings.Latitude, "1 N");
             EXPECT_EQ(s.settings.Longitude, "2 E");
             EXPECT_EQ(s.settings.TextRows, "3");
         },
         {}},
        {"an empty file", "", [](const Session& s, const Calls&) { EXPECT_EQ(s.settings.TextRows, "10"); }, {}},
    };

    // Each case reads into its own TestSession, so no value or log line carries over between
    // cases.
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession fresh;
        Calls calls;
        WriteFile(fresh.Work() / "wexonda.cfg", c.file);
        wexonda::ReadConfiguration(*fresh.session, Hooks(calls));
        c.check(*fresh.session, calls);
        EXPECT_EQ(fresh.log.Lines(), c.log);
        // No marker exists, so the reader never asks about a failed start.
        EXPECT_TRUE(fresh.prompts.shown.empty());
        // The reader removes the marker after every finished read, whatever the file held.
        EXPECT_FALSE(fs::exists(fresh.Work() / "readingconfig"));
    }
}

TEST_F(ConfigurationTest, MainWindowCentresWithTheSizeReadSoFar)
{
    // `top` and `left` are the exact values expected after the whole file is read.
    struct Case {
        const char* name;
        std::string file;
        double top, left;
    };
    // An off-screen place recentres both coordinates with the sizes read up to that line. Later
    // size lines change nothing. Size first gives (14400 - 7000) / 2 = 3700 and (19200 - 9000) / 2
    // = 5100. In "height between", the second MAINTOP uses 7001, giving 3699.5. In "a place
    // after", MAINLEFT=99999 overwrites the earlier top of 300. A height of 15001 gives -300.5.
    const std::vector<Case> cases = {
        {"size before the place", "MAINWIDTH=9000\r\nMAINHEIGHT=7000\r\nMAINTOP=99999\r\n",
         (kScreenHeight - 7000) / 2, (kScreenWidth - 9000) / 2},
        {"size after the place", "MAINTOP=99999\r\nMAINWIDTH=9000\r\nMAINHEIGHT=7000\r\n",
         (kScreenHeight - kMainHeight) / 2, (kScreenWidth - kMainWidth) / 2},
        {"height between the two places", "MAINLEFT=99999\r\nMAINHEIGHT=7001\r\nMAINTOP=99999\r\n",
         (kScreenHeight - 7001) / 2, (kScreenWidth - kMainWidth) / 2},
        {"a later place overrides the centre", "MAINHEIGHT=7000\r\nMAINTOP=99999\r\nMAINLEFT=450\r\n",
         (kScreenHeight - 7000) / 2, 450},
        {"a place after the size line", "MAINTOP=300\r\nMAINHEIGHT=7000\r\nMAINLEFT=99999\r\n",
         (kScreenHeight - 7000) / 2, (kScreenWidth - kMainWidth) / 2},
        // A window larger than the screen keeps the fraction and the sign.
        {"larger than the screen", "MAINHEIGHT=15001\r\nMAINTOP=99999\r\n", (kScreenHeight - 15001) / 2,
         (kScreenWidth - kMainWidth) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSession fresh;
        Calls calls;
        WriteFile(fresh.Work() / "wexonda.cfg", c.file);
        wexonda::ReadConfiguration(*fresh.session, Hooks(calls));
        // Exact equality holds because each expected value is a half of a whole number, which a
        // double holds exactly.
        EXPECT_EQ(fresh.session->settings.MainTop, c.top);
        EXPECT_EQ(fresh.session->settings.MainLeft, c.left);
        EXPECT_TRUE(calls.centered.empty());
        EXPECT_TRUE(fresh.log.Lines().empty());
    }
}

TEST_F(ConfigurationTest, AWindowThatRefusesAColourKeepsTheSetting)
{
    Calls calls;
    calls.refuseColours = true;
    // Both lines are refused by the hooks. The background hook is offered C0C0C0, and each line is
    // logged as invalid while the defaults stay.
    Read("PictureFormBack=C0C0C0\r\nPictureFormFore=80000001\r\n", calls);
    EXPECT_EQ(S().settings.PictureFormBack, 0xFFFF80u);
    EXPECT_EQ(S().settings.PictureFormFore, 0x80000012u);
    EXPECT_THAT(calls.back, ::testing::ElementsAre(0xC0C0C0u));
    EXPECT_THAT(LogLines(), ::testing::ElementsAre("Invalid PICTUREFORMBACK setting: C0C0C0",
                                                   "Invalid PICTUREFORMFORE setting: 80000001"));
}

// A decimal comma and a dot for thousands, as on German systems.
struct CommaPunct : std::numpunct<char> {
    // These change how streams that use the global C++ locale write and read numbers.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // "\3" groups digits in threes, so 1000 would be written with a dot as 1.000.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(ConfigurationTest, FontSizeIgnoresADecimalCommaLocale)
{
    // The C++ locale always; the C locale too where one is installed.
    const std::locale savedLocale = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // The name is copied because the pointer setlocale returns can be overwritten by its next
    // call.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    // The first name installed is used. If none is installed, only the C++ locale uses the comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) break;
    }
    Calls calls;
    Read("MainscrnDisplayTextFontSize= 9.75\r\nFONTSIZE= 10.5\r\n", calls);
    wexonda::WriteConfiguration(S(), Hooks(calls));
    // Both locales are restored before the checks. The checks, and the tests that run after this
    // one, then run under the usual locale.
    std::setlocale(LC_ALL, savedC.c_str());
    std::locale::global(savedLocale);
    // Read under the comma locale, the dot still parses, and 9.75 and 10.5 are exact doubles.
    EXPECT_EQ(S().settings.DisplayTextFont.size, 9.75);
    EXPECT_EQ(S().settings.LabelFont.size, 10.5);
    // The writer still writes the decimal point as a dot.
    EXPECT_NE(ReadFile(Config()).find("MainscrnDisplayTextFontSize= 9.75\r\n"), std::string::npos);
    EXPECT_NE(ReadFile(Config()).find("FONTSIZE= 10.5\r\n"), std::string::npos);
}

TEST_F(ConfigurationTest, CrashMarkerYesRevertsToTheDefaults)
{
    WriteFile(Config(), "CALL=W1AW\r\n");
    // A marker left from before means the previous read never finished.
    WriteFile(Marker(), "READING CONFIG\r\n");
    // The prompt fake takes its answers from this queue in order.
    ts.prompts.answers.push_back(platform::Answer::Yes);
    Calls calls;
    wexonda::ReadConfiguration(S(), Hooks(calls));

    ASSERT_EQ(ts.prompts.shown.size(), 1u);
    const auto& shown = ts.prompts.shown[0];
    EXPECT_EQ(shown.kind, "ask");
    EXPECT_EQ(shown.text,
              "It seems Wexonda did not start properly last time.  Do you want to revert to the default Wexonda "
              "configuration? (this usually fixes startup errors)");
    EXPECT_EQ(shown.title, "Wexonda");
    EXPECT_EQ(shown.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(shown.icon, platform::Icon::None);
    // Yes deletes both the configuration file and the marker, and the session keeps its defaults.
    EXPECT_FALSE(fs::exists(Config()));
    EXPECT_FALSE(fs::exists(Marker()));
    EXPECT_EQ(S().settings.InputCallsign, "");

    // The shutdown then writes the defaults afresh.
    wexonda::WriteConfiguration(S(), Hooks(calls));
    // A later write produces the design file afresh.
    EXPECT_EQ(ReadFile(Config()), kDesignFile);
}

TEST_F(ConfigurationTest, CrashMarkerNoReadsAsUsual)
{
    WriteFile(Config(), "CALL=W1AW\r\n");
    WriteFile(Marker(), "READING CONFIG\r\n");
    ts.prompts.answers.push_back(platform::Answer::No);
    Calls calls;
    wexonda::ReadConfiguration(S(), Hooks(calls));
    EXPECT_EQ(ts.prompts.shown.size(), 1u);
    // No reads the file as usual, and the finished read removes the marker.
    EXPECT_EQ(S().settings.InputCallsign, "W1AW");
    EXPECT_TRUE(fs::exists(Config()));
    EXPECT_FALSE(fs::exists(Marker()));
}

TEST_F(ConfigurationTest, CrashMarkerNoWithoutAFileStays)
{
    WriteFile(Marker(), "READING CONFIG\r\n");
    ts.prompts.answers.push_back(platform::Answer::No);
    Calls calls;
    wexonda::ReadConfiguration(S(), Hooks(calls));
    // Without a configuration file nothing is read, so the marker is not removed. It will prompt
    // again at the next start.
    EXPECT_TRUE(fs::exists(Marker()));
    EXPECT_EQ(ts.prompts.shown.size(), 1u);
}

TEST_F(ConfigurationTest, MarkerExistsOnlyWhileReading)
{
    // No marker, no file: nothing asked, nothing made.
    Calls calls;
    // With no marker and no file, the reader creates no marker.
    wexonda::ReadConfiguration(S(), Hooks(calls));
    EXPECT_TRUE(ts.prompts.shown.empty());
    EXPECT_FALSE(fs::exists(Marker()));

    WriteFile(Config(), "REVERSEMONTHDAY=1\r\n");
    // A copy of the hooks, so that only this read uses the observing ShowCurrentDate.
    ConfigurationHooks hooks = Hooks(calls);
    std::string markerDuringRead;
    // The REVERSEMONTHDAY line makes the reader call this hook mid-read, while the marker still
    // exists.
    hooks.ShowCurrentDate = [&]() { markerDuringRead = ReadFile(Marker()); };
    wexonda::ReadConfiguration(S(), hooks);
    EXPECT_EQ(markerDuringRead, "READING CONFIG\r\n");
    EXPECT_FALSE(fs::exists(Marker()));
    EXPECT_TRUE(ts.prompts.shown.empty());
}

TEST_F(ConfigurationTest, PasswordIsStoredOnlyProtected)
{
    Calls calls;
    // A file of an earlier version with the password in clear.
    Read("USERNAME=w1aw\r\nINTERNETPASSWORD=Secret9\r\n", calls);
    EXPECT_EQ(S().account.AccountPassword, "SECRET9");

    wexonda::WriteConfiguration(S(), Hooks(calls));
    const std::string file = ReadFile(Config());
    // The password may not appear in clear, under the old key, or as plain hex.
    EXPECT_EQ(file.find("SECRET9"), std::string::npos);
    EXPECT_EQ(file.find("\r\nINTERNETPASSWORD="), std::string::npos);
    EXPECT_EQ(file.find("53454352455439"), std::string::npos);  // "SECRET9" in hex
    std::size_t at = file.find("INTERNETPASSWORDPROTECTED=");
    ASSERT_NE(at, std::string::npos);
    // 26 is the length of "INTERNETPASSWORDPROTECTED=". The value runs from there to the next CR
    // LF.
    std::string value = file.substr(at + 26, file.find("\r\n", at) - at - 26);
    // Each stored byte is written as two hex digits. The 7 equals the length of SECRET9, so the
    // total is (24 + 16 + 7) * 2 = 94 characters.
    EXPECT_EQ(value.size(), (24u + 16u + 7u) * 2u);
    EXPECT_EQ(value.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    // The same user gets it back.
    TestSession same;
    WriteFile(same.Work() / "wexonda.cfg", file);
    wexonda::ReadConfiguration(*same.session, Hooks(calls));
    EXPECT_EQ(same.session->account.AccountPassword, "SECRET9");
    EXPECT_THAT(same.log.Lines(), ::testing::Contains("  In wexonda.cfg, CDROM="));

    // Another user (another key file) gets nothing, and a log line that does
    // not hold the password.
    TestSession other;
    // A failed recovery clears the password; the earlier value is not left in place.
    other.session->account.AccountPassword = "BEFORE";
    WriteFile(other.Work() / "wexonda.cfg", file);
    // A different key directory: the sealed value cannot be opened with this key.
    wexonda::ReadConfiguration(*other.session, Hooks(calls, "other-user"));
    EXPECT_EQ(other.session->account.AccountPassword, "");
    EXPECT_THAT(other.log.Lines(),
                ::testing::Contains(::testing::StartsWith("Could not recover the stored Internet password: ")));

    // The password text never reaches a log or a prompt in any of the three sessions.
    for (const TestSession* t : {&ts, &same, &other}) {
        EXPECT_EQ(t->log.content.find("SECRET"), std::string::npos);
        for (const auto& shown : t->prompts.shown) EXPECT_EQ(shown.text.find("SECRET"), std::string::npos);
    }
}

TEST_F(ConfigurationTest, AnExposedKeyFileStoresNoPassword)
{
    Calls calls;
    S().account.AccountPassword = "secret";
    wexonda::WriteConfiguration(S(), Hooks(calls));
    // The first write creates the key file under the Hooks directory.
    const fs::path key = ts.dir.Path() / "keys" / "wexonda" / "password.key";
    ASSERT_TRUE(fs::exists(key));
    // Mode 0644 makes the key readable by group and others, and the store then refuses it.
    ASSERT_EQ(::chmod(key.c_str(), 0644), 0);

    // Reading refuses the key; writing stores an empty value, never the clear.
    ConfigurationHooks hooks = Hooks(calls);
    // With the refused key, reading recovers no password.
    wexonda::ReadConfiguration(S(), hooks);
    EXPECT_EQ(S().account.AccountPassword, "");
    S().account.AccountPassword = "secret";
    // A password in the session that cannot be sealed is written as an empty value, with a log
    // line that omits it.
    wexonda::WriteConfiguration(S(), hooks);
    const std::string file = ReadFile(Config());
    EXPECT_NE(file.find("\r\nINTERNETPASSWORDPROTECTED=\r\n"), std::string::npos);
    EXPECT_EQ(file.find("SECRET"), std::string::npos);
    EXPECT_THAT(LogLines(), ::testing::Contains(::testing::StartsWith("Could not protect the Internet password: ")));
    EXPECT_EQ(ts.log.content.find("SECRET"), std::string::npos);
}

// The protected text of the file's password line.
std::string ProtectedValue(const std::string& file)
{
    // Searching with a leading CR LF matches the key only at the start of a line after the first.
    const std::string key = "\r\nINTERNETPASSWORDPROTECTED=";
    const std::size_t at = file.find(key);
    // The absence marker never equals a real value, so a missing line cannot pass for an empty
    // one.
    if (at == std::string::npos) return "(no line)";
    const std::size_t start = at + key.size();
    // If the line is the last one and lacks CR LF, find returns npos and substr takes the rest of
    // the file.
    return file.substr(start, file.find("\r\n", start) - start);
}

TEST_F(ConfigurationTest, ARefusedKeyKeepsTheStoredPassword)
{
    Calls calls;
    S().account.AccountPassword = "secret";
    wexonda::WriteConfiguration(S(), Hooks(calls));
    const std::string sealed = ProtectedValue(ReadFile(Config()));
    // A non-empty sealed value shows that the key worked before it was exposed.
    ASSERT_FALSE(sealed.empty());
    const fs::path key = ts.dir.Path() / "keys" / "wexonda" / "password.key";
    ASSERT_EQ(::chmod(key.c_str(), 0644), 0);

    // A start and a shutdown while others can read the key: no password in
    // the run, the protected text written back exactly as it was.
    TestSession run;
    WriteFile(run.Work() / "wexonda.cfg", ReadFile(Config()));
    wexonda::ReadConfiguration(*run.session, Hooks(calls));
    EXPECT_EQ(run.session->account.AccountPassword, "");
    wexonda::WriteConfiguration(*run.session, Hooks(calls));
    // With no new password in the run, the sealed text that could not be opened is written back
    // byte for byte.
    EXPECT_EQ(ProtectedValue(ReadFile(run.Work() / "wexonda.cfg")), sealed);
    EXPECT_EQ(run.log.content.find("SECRET"), std::string::npos);

    // The key put right: the next start has the password back.
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
    TestSession next;
    WriteFile(next.Work() / "wexonda.cfg", ReadFile(run.Work() / "wexonda.cfg"));
    wexonda::ReadConfiguration(*next.session, Hooks(calls));
    // The recovered password comes back upper-cased.
    EXPECT_EQ(next.session->account.AccountPassword, "SECRET");
    // Once the password is recovered, no sealed text is held back for rewriting.
    EXPECT_EQ(next.session->account.KeptProtectedPassword, "");
}

TEST_F(ConfigurationTest, ATypedPasswordReplacesTheUnrecoveredOne)
{
    Calls calls;
    // Sealed with another user's key: this user cannot recover it.
    S().account.AccountPassword = "theirs";
    // Sealed under the other-user key, which the default hooks cannot open.
    wexonda::WriteConfiguration(S(), Hooks(calls, "other-user"));
    const std::string theirs = ProtectedValue(ReadFile(Config()));

    struct Case {
        const char* name;
        std::optional<std::string> typed;  // nullopt: the input box cancelled
        bool kept;
    };
    // Only a non-empty typed password replaces the kept sealed text. A cancel or an empty entry
    // writes the old text back unchanged.
    for (const Case& c : std::vector<Case>{{"typed", std::string("Mine"), false},
                                           {"cancelled", std::nullopt, true},
                                           {"left empty", std::string(""), true}}) {
        SCOPED_TRACE(c.name);
        TestSession run;
        WriteFile(run.Work() / "wexonda.cfg", ReadFile(Config()));
        wexonda::ReadConfiguration(*run.session, Hooks(calls));
        EXPECT_EQ(run.session->account.AccountPassword, "");
        // The online lookup's prompt, where the user types the password.
        run.prompts.inputs = {std::string("w1aw"), c.typed};
        wexonda::PromptOnlineCredentials(*run.session);
        wexonda::WriteConfiguration(*run.session, Hooks(calls));
        const std::string written = ProtectedValue(ReadFile(run.Work() / "wexonda.cfg"));
        if (c.kept) {
            EXPECT_EQ(written, theirs);
        } else {
            // The new sealed text opens with this user's key, and the value comes back upper-cased
            // as MINE.
            EXPECT_NE(written, theirs);
            TestSession next;
            WriteFile(next.Work() / "wexonda.cfg", ReadFile(run.Work() / "wexonda.cfg"));
            wexonda::ReadConfiguration(*next.session, Hooks(calls));
            EXPECT_EQ(next.session->account.AccountPassword, "MINE");
        }
    }
}

TEST_F(ConfigurationTest, WriterForms)
{
    Settings& s = S().settings;
    // Both off-screen places, below the screen and at a negative left, are written as 1.
    s.MainTop = 20000;  // below the screen
    s.MainLeft = -30;
    // A zero WIDTHFIELD line is omitted, while HEIGHTFIELD= 5000 is still written between
    // LEFTFIELD and VIEWTOP.
    s.WidthField = 0;
    s.HeightField = 5000;
    // Surrounding blanks are trimmed and a single leading blank is added back, so LABELWIDTH is
    // written as " 2.5".
    s.TextLabelWidth = " 2.5 ";
    // The invalid texts "abc", an empty value and "12x" drop their LABELHEIGHT, ROWS and COLUMNS
    // lines entirely.
    s.TextLabelHeight = "abc";
    s.TextRows = "";
    s.TextColumns = "12x";
    // 0.125 is written without its leading zero.
    s.DisplayTextFont.size = 0.125;
    // The writer drops the CR and LF and upper-cases the rest, so the value stays on the EMAIL
    // line. The real CDROM line follows as usual.
    S().account.AccountEmail = "a@b.c\r\nCDROM=Z:";
    Calls calls;
    wexonda::WriteConfiguration(S(), Hooks(calls));
    const std::string file = ReadFile(Config());
    EXPECT_NE(file.find("\r\nMAINTOP= 1\r\nMAINLEFT= 1\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nLEFTFIELD= 0\r\nHEIGHTFIELD= 5000\r\nVIEWTOP="), std::string::npos);
    EXPECT_NE(file.find("\r\nONLINELOOKUPS=False\r\nLABELWIDTH= 2.5\r\nHORIZONTAL= .125\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nTOPMARGIN= .25\r\nFONTNAME=Arial\r\n"), std::string::npos);
    EXPECT_NE(file.find("MainscrnDisplayTextFontSize= .125\r\n"), std::string::npos);
    EXPECT_NE(file.find("\r\nEMAIL=A@B.CCDROM=Z:\r\nCDROM=\r\n"), std::string::npos);
    EXPECT_EQ(file.find("WIDTHFIELD"), std::string::npos);
    EXPECT_EQ(file.find("LABELHEIGHT"), std::string::npos);
}

TEST_F(ConfigurationTest, AFailedWriteKeepsTheOldFile)
{
    WriteFile(Config(), "CALL=OLD\r\n");
    Calls calls;
    {
        // A full disk: the rewrite file cannot be written.
        testing_support::FileSizeLimit full(0);
        wexonda::WriteConfiguration(S(), Hooks(calls));
    }
    // The failed rewrite leaves the old file untouched.
    EXPECT_EQ(ReadFile(Config()), "CALL=OLD\r\n");
    // The temporary name adds a random six-character suffix to wexonda.cfg.new.
    EXPECT_THAT(LogLines(),
                ::testing::ElementsAre(::testing::MatchesRegex(
                    "Could not write wexonda.cfg: cannot write wexonda.cfg.new.[A-Za-z0-9]{6}: File too large")));

    // Once it can, the file is replaced whole and keeps its permissions.
    ASSERT_EQ(::chmod(Config().c_str(), 0600), 0);
    wexonda::WriteConfiguration(S(), Hooks(calls));
    EXPECT_EQ(ReadFile(Config()), kDesignFile);
    struct stat info {};
    ASSERT_EQ(::stat(Config().c_str(), &info), 0);
    // The replaced file keeps the mode of the one it replaced.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(ts.Work() / "wexonda.cfg.new"));
}

TEST(Colours, SystemColoursAndPlainColours)
{
    // Plain colours run from 0 to FFFFFF. System colours run from 0x80000000 to 0x8000001E, so
    // 0x8000001F, one past, fails. Any other bits in the top byte fail as well.
    EXPECT_TRUE(wexonda::IsColour(0));
    EXPECT_TRUE(wexonda::IsColour(0xFFFFFF));
    EXPECT_TRUE(wexonda::IsColour(0x80000000));
    EXPECT_TRUE(wexonda::IsColour(0x8000001E));
    EXPECT_FALSE(wexonda::IsColour(0x8000001F));
    EXPECT_FALSE(wexonda::IsColour(0x01000000));
    EXPECT_FALSE(wexonda::IsColour(0xFFFFFFFF));
}

}  // namespace
