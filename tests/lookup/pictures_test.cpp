// The flag, the small map and the photo: which file is shown, the boxes'
// sizes and the map's log lines.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_age.h"
#include "tests/support/recording_pictures.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/pictures.h"

namespace {

using testing_support::RecordingPictures;
using testing_support::TestSession;
using testing_support::WriteFile;

// The fixture looks for pictures under drive D's ham0, in its flags, maps and photos folders, and
// records every picture call through the RecordingPictures fake.
class PicturesTest : public ::testing::Test {
protected:
    PicturesTest()
    {
        session().lookup.DatabaseDrive = "D:";
        session().pictures = &pictures;
        std::filesystem::create_directories(ham0() / "flags");
        std::filesystem::create_directories(ham0() / "maps");
        std::filesystem::create_directories(ham0() / "photos");
    }

    // Returns the session held by the fixture.
    wexonda::Session& session() { return *test.session; }
    std::filesystem::path ham0() const { return test.Drive('D') / "ham0"; }
    std::vector<std::string> logLines() const { return test.log.Lines(); }

    void setCountry(std::string code) { session().lookup.CountryCode = std::move(code); }

    // Picture files hold "WxH", read by the recording fake as the natural size.
    void writeMap(const std::string& code, const std::string& size) { WriteFile(ham0() / "maps" / (code + ".gif"), size); }
    // writePhoto takes a path below the photos folder, such as "W/W1AW.jpg".
    void writePhoto(const std::string& relative, const std::string& size) { WriteFile(ham0() / "photos" / relative, size); }
    // photos.txt lists the callsigns that have a photo.
    void writeList(const std::string& text) { WriteFile(ham0() / "photos" / "photos.txt", text); }

    TestSession test{"CD"};
    RecordingPictures pictures;
};

// Loading the same country again does nothing, not even a call to the fake. A country whose flag
// was missing is not looked at again, even after its file appears. Across the whole test only one
// flag is loaded.
TEST_F(PicturesTest, FlagIsLoadedOncePerCountry)
{
    WriteFile(ham0() / "flags" / "us-t.gif", "16x11");
    setCountry("us");
    wexonda::DisplayFlag(session());
    EXPECT_TRUE(pictures.flag.visible);
    EXPECT_EQ(pictures.flag.loaded.filename(), "us-t.gif");
    EXPECT_EQ(pictures.flag.size.width, 57);
    EXPECT_EQ(pictures.flag.size.height, 41);

    pictures.trace.clear();
    wexonda::DisplayFlag(session());
    EXPECT_TRUE(pictures.trace.empty());

    // A country without a flag hides it and is not looked at again.
    setCountry("zz");
    wexonda::DisplayFlag(session());
    EXPECT_FALSE(pictures.flag.visible);
    WriteFile(ham0() / "flags" / "zz-t.gif", "16x11");
    pictures.trace.clear();
    wexonda::DisplayFlag(session());
    EXPECT_TRUE(pictures.trace.empty());
    EXPECT_FALSE(pictures.flag.visible);

    setCountry("");
    wexonda::DisplayFlag(session());
    EXPECT_FALSE(pictures.flag.visible);
    EXPECT_EQ(pictures.flag.loads, 1);
}

// The fake cannot read a size from this file, so the flag is not shown.
TEST_F(PicturesTest, UnreadableFlagStaysHidden)
{
    WriteFile(ham0() / "flags" / "us-t.gif", "unreadable");
    setCountry("us");
    wexonda::DisplayFlag(session());
    EXPECT_FALSE(pictures.flag.visible);
}

// The log lines and their number format must match exactly, with ".5" and "to44.5". The picture is
// 200 by 100, so mapRatio = 100 / 200 = .5 and the height becomes 89 × .5 = 44.5. The left edge is
// the scale width less 97, here 1100 - 97 = 1003.
TEST_F(PicturesTest, MapOfTheSameCountryIsHandledOnce)
{
    writeMap("us", "200x100");
    setCountry("us");
    wexonda::DisplayMap(session());

    const std::vector<std::string> expected = {
        "Mainscrn.scalewidth1100",  "Look for picture file, us.gif", "Found it, load the picture",
        "pixXValue:200",            "pixYValue:100",                 "Mainscrn.Map.Width: 89",
        "Mainscrn.Map.Height: 57",  "mapRatio=.5",                   "Set Mainscrn.Map.Height to44.5",
        "Finished DisplayMap"};
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(pictures.map.left, 1003);
    EXPECT_EQ(pictures.map.top, 96);
    EXPECT_EQ(pictures.map.size.width, 89);
    EXPECT_EQ(pictures.map.size.height, 44.5);
    EXPECT_TRUE(pictures.map.visible);
    EXPECT_TRUE(pictures.map.enabled);
    EXPECT_EQ(pictures.followUps, 1);
    EXPECT_EQ(pictures.focusCalls, 1);
    // The follow-up sees the new picture, and the focus comes last.
    ASSERT_GE(pictures.trace.size(), 2u);
    EXPECT_EQ(pictures.trace[pictures.trace.size() - 2], "map viewer follow-up");
    EXPECT_EQ(pictures.trace.back(), "focus CallInput");

    // For the same country a second call makes no picture call, writes no log line and does not
    // move the focus.
    pictures.trace.clear();
    wexonda::DisplayMap(session());
    EXPECT_TRUE(pictures.trace.empty());
    EXPECT_EQ(logLines().size(), expected.size());
    EXPECT_EQ(pictures.focusCalls, 1);
}

// A wider picture keeps width 89 and sets the height to 89 × (height / width). Otherwise the ratio
// is width / height and the width becomes 57 × ratio, for example 50x100 gives 28.5. A square goes
// the second way, and a zero height leaves the 89 by 57 box without fitting.
TEST_F(PicturesTest, MapBoxFollowsThePictureProportions)
{
    struct Case {
        const char* size;
        double width;
        double height;
        std::vector<std::string> fitLines;  // after the box sizes
    };
    const Case cases[] = {
        {"200x100", 89, 44.5, {"mapRatio=.5", "Set Mainscrn.Map.Height to44.5"}},
        {"50x100", 28.5, 57, {"Calculate mapRatio", "mapRatio=.5", "Set Map.Width"}},
        {"60x60", 57, 57, {"Calculate mapRatio", "mapRatio=1", "Set Map.Width"}},
        {"0x0", 89, 57, {}},
        {"300x0", 89, 57, {}},
    };
    // Each case uses a new code ("aa", "bb", and so on), so the same-country skip never applies.
    char code = 'a';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string country(2, code++);
        writeMap(country, c.size);
        setCountry(country);
        test.log.content.clear();
        wexonda::DisplayMap(session());

        EXPECT_EQ(pictures.map.size.width, c.width);
        EXPECT_EQ(pictures.map.size.height, c.height);
        std::vector<std::string> lines = logLines();
        ASSERT_GE(lines.size(), 8u);
        // Skips the seven fixed lines, from scalewidth through the box height, and the final
        // "Finished DisplayMap", leaving only the fitting lines.
        std::vector<std::string> fit(lines.begin() + 7, lines.end() - 1);
        EXPECT_EQ(fit, c.fitLines);
    }
}

// The box is hidden, but it still moves to 900 - 97 = 803 and returns to 89 by 57, although the
// square us map had fitted it to 57 by 57.
TEST_F(PicturesTest, MissingMapHidesTheBoxAndIsNotLookedForAgain)
{
    writeMap("us", "100x100");
    setCountry("us");
    wexonda::DisplayMap(session());
    ASSERT_TRUE(pictures.map.enabled);

    pictures.innerWidth = 900;
    setCountry("zz");
    test.log.content.clear();
    wexonda::DisplayMap(session());
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Mainscrn.scalewidth900", "Look for picture file, zz.gif",
                                                     "Finished DisplayMap"}));
    EXPECT_FALSE(pictures.map.visible);
    EXPECT_TRUE(pictures.map.enabled);  // left as it was
    EXPECT_EQ(pictures.map.left, 803);
    EXPECT_EQ(pictures.map.size.width, 89);
    EXPECT_EQ(pictures.map.size.height, 57);

    // A map added later for the same missing country is not loaded; only the us map was ever
    // loaded.
    writeMap("zz", "100x100");
    wexonda::DisplayMap(session());
    EXPECT_FALSE(pictures.map.visible);
    EXPECT_EQ(pictures.map.loads, 1);
}

// An unreadable map ends the log right after "Found it", with no size lines. An empty country is
// not looked for at all. Both calls still set the focus, for 2 in all.
TEST_F(PicturesTest, UnreadableMapOrNoCountryLeavesTheBoxHidden)
{
    writeMap("us", "unreadable");
    setCountry("us");
    wexonda::DisplayMap(session());
    EXPECT_FALSE(pictures.map.visible);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Mainscrn.scalewidth1100", "Look for picture file, us.gif",
                                                     "Found it, load the picture", "Finished DisplayMap"}));

    setCountry("");
    test.log.content.clear();
    wexonda::DisplayMap(session());
    EXPECT_FALSE(pictures.map.visible);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Mainscrn.scalewidth1100", "Finished DisplayMap"}));
    EXPECT_EQ(pictures.focusCalls, 2);
}

// The scale width is logged as ".5" with no leading zero, and the left edge is still that width
// less 97.
TEST_F(PicturesTest, FractionalWindowWidthIsLoggedWithoutBlank)
{
    pictures.innerWidth = .5;
    setCountry("zz");
    wexonda::DisplayMap(session());
    ASSERT_FALSE(logLines().empty());
    EXPECT_EQ(logLines()[0], "Mainscrn.scalewidth.5");
    EXPECT_EQ(pictures.map.left, .5 - 97);
}

// The photo shown is the first file if it exists, otherwise the second. The second file's presence
// enables the large photo, and when the callsign is listed that also sets the italic. List lines
// match whatever their case, but a trailing blank stops a match; without a list nothing is shown.
TEST_F(PicturesTest, PhotoFollowsTheListAndTheFilesPresent)
{
    struct Case {
        const char* name;
        const char* list;
        std::vector<std::string> files;  // under photos\W\, each 100x100
        const char* shown;                // "" when the photo stays hidden
        bool largePhoto;
        // The caption's italic afterwards. The previous record left it
        // italic; only a listed callsign sets it afresh.
        bool italic;
    };
    const Case cases[] = {
        {"both pictures", "K1ABC\r\nW1AW\r\n", {"W1AW.jpg", "W1AW-.jpg"}, "W1AW.jpg", true, true},
        {"only the second", "W1AW\r\n", {"W1AW-.jpg"}, "W1AW-.jpg", true, true},
        {"only the first", "W1AW\r\n", {"W1AW.jpg"}, "W1AW.jpg", false, false},
        {"listed without files", "W1AW\r\n", {}, "", false, false},
        {"files but not listed", "K1ABC\r\n", {"W1AW.jpg", "W1AW-.jpg"}, "", false, true},
        {"lower case list line", "w1aw\r\n", {"W1AW.jpg"}, "W1AW.jpg", false, false},
        {"LF-only list, no final line end", "K1ABC\nW1AW", {"W1AW.jpg"}, "W1AW.jpg", false, false},
        {"a blank is part of the line", "W1AW \r\n", {"W1AW.jpg"}, "", false, true},
        {"no list", nullptr, {"W1AW.jpg"}, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(ham0() / "photos");
        std::filesystem::create_directories(ham0() / "photos");
        if (c.list) writeList(c.list);
        for (const std::string& file : c.files) writePhoto("W/" + file, "100x100");
        // A fresh fake for each case; the fixture's own fake is put back after the loop.
        RecordingPictures fresh;
        session().pictures = &fresh;
        // Whatever the previous record showed is taken away first.
        fresh.printPhotoEnabled = fresh.largePhotoEnabled = fresh.largePhotoItalic = fresh.photo.visible = true;

        wexonda::DisplayCallPhoto(session(), "W1AW");

        const bool shown = std::string(c.shown) != "";
        EXPECT_EQ(fresh.photo.visible, shown);
        EXPECT_EQ(fresh.printPhotoEnabled, shown);
        if (shown) {
            EXPECT_EQ(fresh.photo.loaded.filename(), c.shown);
        }
        EXPECT_EQ(fresh.largePhotoEnabled, c.largePhoto);
        EXPECT_EQ(fresh.largePhotoItalic, c.italic);
    }
    session().pictures = &pictures;
}

// The list is kept between displays only while it stays the same version.
TEST_F(PicturesTest, ChangedPhotoListIsReadAgain)
{
    using namespace std::chrono_literals;
    writePhoto("W/W1AW.jpg", "100x100");
    writePhoto("C/K1ABC.jpg", "100x100");
    auto shows = [&](const char* call) {
        pictures.photo.visible = false;
        wexonda::DisplayCallPhoto(session(), call);
        return pictures.photo.visible;
    };
    const struct {
        const char* name;
        const char* list;
        bool aged;
        bool w1aw;
        bool k1abc;
    } steps[] = {
        {"old list", "W1AW\r\n", true, true, false},
        {"rewritten in place, same size", "w1Aw\r\n", false, true, false},
        {"changed again at once", "K1ABC\r\n", false, false, true},
        {"old again", "W1AW\r\nK1ABC\r\n", true, true, true},
        {"emptied", "", true, false, false},
    };
    std::chrono::seconds age = 1h;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        writeList(step.list);
        // An aged list is taken as settled; another is read again at once.
        if (step.aged) testing_support::SetModifiedAgo(ham0() / "photos" / "photos.txt", age += 1min);
        session().lookup.listedPhotos.SetClock(step.aged ? testing_support::ClockAnHourAhead()
                                                         : platform::WallClock(platform::WallClockNow));
        // Both passes must agree, whether the list was just read or kept from the first pass.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(shows("W1AW"), step.w1aw);
            EXPECT_EQ(shows("K1ABC"), step.k1abc);
        }
    }
    // With the list removed, no photo is shown.
    std::filesystem::remove(ham0() / "photos" / "photos.txt");
    EXPECT_FALSE(shows("W1AW"));
}

// A listed photo with no large photo redraws the window once; once the second picture exists,
// another display adds no redraw.
TEST_F(PicturesTest, ListedPhotoWithoutLargePhotoRedrawsTheWindow)
{
    writeList("W1AW\r\n");
    writePhoto("W/W1AW.jpg", "100x100");
    wexonda::DisplayCallPhoto(session(), "W1AW");
    EXPECT_EQ(pictures.redraws, 1);

    writePhoto("W/W1AW-.jpg", "100x100");
    wexonda::DisplayCallPhoto(session(), "W1AW");
    EXPECT_EQ(pictures.redraws, 1);
}

// The last non-blank character in upper case followed by a backslash; an all-blank call gives only
// the backslash.
TEST_F(PicturesTest, PhotoSubfolderIsTheLastCharacterInUpperCase)
{
    EXPECT_EQ(wexonda::PhotoSubfolder("W1AW"), "W\\");
    EXPECT_EQ(wexonda::PhotoSubfolder("K2AB/3"), "3\\");
    EXPECT_EQ(wexonda::PhotoSubfolder("k1ab"), "B\\");
    EXPECT_EQ(wexonda::PhotoSubfolder("  K1ab  "), "B\\");
    EXPECT_EQ(wexonda::PhotoSubfolder("   "), "\\");
}

// The photo's standard box is 89 by 97. 200x100 gives height 89 × .5 = 44.5, and 50x100 gives
// width 97 × .5 = 48.5. A 0x0 picture is still shown, in the standard box, which proves the box is
// reset before each fit.
TEST_F(PicturesTest, PhotoBoxIsResetBeforeEachFit)
{
    writeList("W1AW\r\nK1ABC\r\nN0ZERO\r\n");
    writePhoto("W/W1AW.jpg", "200x100");
    writePhoto("C/K1ABC.jpg", "50x100");
    writePhoto("O/N0ZERO.jpg", "0x0");

    wexonda::DisplayCallPhoto(session(), "W1AW");
    EXPECT_EQ(pictures.photo.size.width, 89);
    EXPECT_EQ(pictures.photo.size.height, 44.5);

    wexonda::DisplayCallPhoto(session(), "K1ABC");
    EXPECT_EQ(pictures.photo.size.width, 48.5);
    EXPECT_EQ(pictures.photo.size.height, 97);

    // A picture without a size keeps the standard box.
    wexonda::DisplayCallPhoto(session(), "N0ZERO");
    EXPECT_TRUE(pictures.photo.visible);
    EXPECT_EQ(pictures.photo.size.width, 89);
    EXPECT_EQ(pictures.photo.size.height, 97);
}

// The first file cannot be read, so the display ends there: nothing is shown and neither the print
// nor the large photo is enabled.
TEST_F(PicturesTest, UnreadablePhotoEndsQuietly)
{
    writeList("W1AW\r\n");
    writePhoto("W/W1AW.jpg", "unreadable");
    writePhoto("W/W1AW-.jpg", "100x100");
    wexonda::DisplayCallPhoto(session(), "W1AW");
    EXPECT_FALSE(pictures.photo.visible);
    EXPECT_FALSE(pictures.printPhotoEnabled);
    EXPECT_FALSE(pictures.largePhotoEnabled);
}

TEST_F(PicturesTest, NamesThatWouldLeaveThePictureFolderHaveNoPicture)
{
    // Pictures that such names would reach if they were used as paths.
    WriteFile(ham0() / "flags" / "x" / "y-t.gif", "16x11");
    WriteFile(ham0() / "flags" / "x-t.gif", "16x11");
    writeMap("x/y", "100x100");
    writeList("K2AB/3\r\nK2AB\\3\r\n");
    writePhoto("3/K2AB/3.jpg", "100x100");
    writePhoto("3/K2AB/3-.jpg", "100x100");

    // The codes hold a slash, a backslash, a ".." path, an embedded NUL and a drive prefix. The
    // flag and the map are each refused with a log line, so every code gives two refusals.
    const std::string codes[] = {"x/y", "x\\y", "..\\flags\\x", std::string("x\0y", 3), "D:x"};
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        setCountry(code);
        test.log.content.clear();
        wexonda::DisplayFlag(session());
        wexonda::DisplayMap(session());
        EXPECT_FALSE(pictures.flag.visible);
        EXPECT_FALSE(pictures.map.visible);
        int refused = 0;
        for (const std::string& line : logLines()) refused += line.starts_with("No picture for a name with a path");
        EXPECT_EQ(refused, 2);
        // A NUL never reaches the log.
        EXPECT_EQ(test.log.content.find('\0'), std::string::npos);
    }

    // Callsigns holding a slash or a backslash give exactly one log line each and no photo.
    for (const char* call : {"K2AB/3", "K2AB\\3"}) {
        SCOPED_TRACE(call);
        test.log.content.clear();
        wexonda::DisplayCallPhoto(session(), call);
        EXPECT_FALSE(pictures.photo.visible);
        EXPECT_FALSE(pictures.largePhotoEnabled);
        EXPECT_EQ(logLines(), std::vector<std::string>{"No picture for a name with a path in it: " + std::string(call)});
    }
    // No flag, map or photo was ever loaded for any of these names.
    EXPECT_EQ(pictures.flag.loads + pictures.map.loads + pictures.photo.loads, 0);
}

}  // namespace
