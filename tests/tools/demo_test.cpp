// Tests of wexonda-demo: its GIF writer read back by Qt, the same image from
// two runs, and the program's windows started on the image it writes, with
// lookups that show interests, a photo and a biography.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/protected_store.h"
#include "tests/mainwindow/ui/test_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/spawn.h"
#include "tests/support/screenshots.h"
#include "tests/support/temp_dir.h"
#include "tools/demo/gif_writer.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/base/scramble.h"
#include "wexonda/lookup/ui/display_text_widget.h"
#include "wexonda/mainwindow/startup.h"
#include "wexonda/mainwindow/ui/form_configuration.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/mainwindow/ui/program_windows.h"
#include "wexonda/state/session.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// ---- GIF writer ----------------------------------------------------------

struct GifCase {
    const char* name;
    int width;
    int height;
    // This bound is what the pick formula below relies on to give distinct colours.
    int colours;  // distinct colours drawn, at most 256
    bool noise;   // scattered pixels: the code table fills and starts again
};

TEST(DemoGifWriterTest, QtReadsBackEveryPixel)
{
    testing_support::TestApplication();
    for (const GifCase& c : {GifCase{"one pixel", 1, 1, 1, false}, GifCase{"two colours", 37, 23, 2, false},
                             GifCase{"five colours in bands", 120, 70, 5, false},
                             GifCase{"256 colours of noise", 300, 220, 256, true},
                             GifCase{"17 colours of noise", 211, 97, 17, true}}) {
        SCOPED_TRACE(c.name);
        QImage picture(c.width, c.height, QImage::Format_RGB32);
        // A fixed-seed linear congruential step, so every run draws the same picture.
        std::uint32_t state = 12345;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                state = state * 1103515245u + 12345u;
                // Noise picks a colour from the state's higher bits, while bands step every 7
                // columns and 5 rows: at x=14, y=5 with 5 colours the pick is (2+1)%5 = 3.
                const int pick = c.noise ? static_cast<int>((state >> 16) % static_cast<std::uint32_t>(c.colours))
                                         : (x / 7 + y / 5) % c.colours;
                // The red part is the pick itself, so distinct picks always give distinct colours.
                picture.setPixel(x, y, qRgb(pick, 255 - pick, (pick * 37) % 256));
            }
        }
        const std::string gif = demo::GifBytes(picture);
        // A GIF89a header and the ';' trailer byte mark a complete GIF stream.
        ASSERT_EQ(gif.substr(0, 6), "GIF89a");
        EXPECT_EQ(gif.back(), ';');
        QImage read;
        ASSERT_TRUE(read.loadFromData(reinterpret_cast<const uchar*>(gif.data()), static_cast<int>(gif.size()), "GIF"));
        ASSERT_EQ(read.size(), picture.size());
        const QImage rgb = read.convertToFormat(QImage::Format_RGB32);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            // Each pixel that differs adds 1, through bool to int.
            for (int x = 0; x < c.width; ++x) wrong += rgb.pixel(x, y) != picture.pixel(x, y);
        }
        EXPECT_EQ(wrong, 0);
    }
    // An empty image gives no bytes at all.
    EXPECT_EQ(demo::GifBytes(QImage()), "");
}

// ---- The demo CD ---------------------------------------------------------

testing_support::SpawnResult RunDemo(const fs::path& folder)
{
    // The demo writes its image into the folder given as its only argument.
    return testing_support::Spawn({WEXONDA_DEMO_PATH, {folder.string()}, {}, {}});
}

// Every file under root by its path below root.
std::vector<fs::path> FilesUnder(const fs::path& root)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Only regular files are listed, relative to root and sorted, so the lists of two trees
        // compare element by element; empty folders do not appear.
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// One demo image for the whole suite: writing it takes a while.
class DemoCdTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The image is held on the heap so it lasts from the first test of the suite to the last,
        // and is removed in TearDownTestSuite.
        dir_ = new TempDir;
        const testing_support::SpawnResult result = RunDemo(dir_->Path());
        ASSERT_EQ(result.status, 0) << result.err;
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static fs::path Root() { return dir_->Path(); }
    // The database folder on the image's drive D.
    static fs::path Ham0() { return dir_->Path() / "D" / "ham0"; }

    static TempDir* dir_;
};

TempDir* DemoCdTest::dir_ = nullptr;

TEST_F(DemoCdTest, SecondRunWritesTheSameImage)
{
    TempDir other;
    const testing_support::SpawnResult result = RunDemo(other.Path());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<fs::path> files = FilesUnder(Root());
    // The same files with the same bytes, so two runs of the demo give one image.
    ASSERT_EQ(FilesUnder(other.Path()), files);
    for (const fs::path& file : files) {
        EXPECT_TRUE(ReadFile(Root() / file) == ReadFile(other.Path() / file)) << file;
    }
    // Empty folders are missing from FilesUnder's list, so their presence is checked here.
    EXPECT_TRUE(fs::is_directory(Root() / "C"));
    EXPECT_TRUE(fs::is_directory(Root() / "work"));
}

// The records of the data file, each from its callsign to the byte before
// the next record's 181.
std::vector<std::string> DataFileRecords(const fs::path& dataFile)
{
    std::string data = ReadFile(dataFile);
    // A file whose first byte is 182 is passed through ScrambleBytes in place before it is split;
    // any other file is split as read.
    if (!data.empty() && static_cast<unsigned char>(data[0]) == 182) {
        wexonda::ScrambleBytes(data.data(), data.size(), 1);
    }
    std::vector<std::string> records;
    std::size_t start = 0;
    // Each record runs from just after a 181 byte to just before the next 181 or the end: the
    // bytes 181 'A' 'B' 181 'C' give {"AB", "C"}. Bytes before the first 181 belong to no record.
    while ((start = data.find(static_cast<char>(181), start)) != std::string::npos) {
        std::size_t end = data.find(static_cast<char>(181), start + 1);
        if (end == std::string::npos) end = data.size();
        records.push_back(data.substr(start + 1, end - start - 1));
        start = end;
    }
    return records;
}

std::string FieldOf(const std::string& record, unsigned char tag)
{
    // A field runs from just after the first byte equal to tag up to the next byte of 181 or more,
    // or the end; a record without that tag gives an empty field.
    std::size_t at = record.find(static_cast<char>(tag));
    if (at == std::string::npos) return {};
    std::size_t end = at + 1;
    while (end < record.size() && static_cast<unsigned char>(record[end]) < 181) ++end;
    return record.substr(at + 1, end - at - 1);
}

std::string CallOfRecord(const std::string& record)
{
    // The callsign is every byte before the first byte of 181 or more.
    std::size_t end = 0;
    while (end < record.size() && static_cast<unsigned char>(record[end]) < 181) ++end;
    return record.substr(0, end);
}

// The program's windows over a session whose drives C: and D: are the
// image's folders, as main builds them.
struct Program {
    explicit Program(const fs::path& image)
        : ts("CD")
    {
        testing_support::TestApplication();
        // Only the image's D folder is copied; C stays as the empty folder TestSession made.
        fs::copy(image / "D", ts.Drive('D'), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The presenter is set before the window is built.
        ts.session->presenter = &presenter;
        window = std::make_unique<wexonda::Mainscrn>(*ts.session, printer);
        configuration = std::make_unique<wexonda::FormConfiguration>(*ts.session, *window);
        // Each window is built from the one before it, so they are made in this order.
        windows = std::make_unique<wexonda::ProgramWindows>(*ts.session, *window, *configuration,
                                                            platform::ProtectedStore(ts.dir.Path() / "keys"));
    }
    ~Program()
    {
        // Torn down in the reverse order of building, and all before ts and the presenter they
        // were built over.
        windows.reset();
        configuration.reset();
        window.reset();
    }

    void LookUp(const std::string& call)
    {
        // The main window is made active and the call box focused, so the typed keys and Return
        // reach it; processEvents lets the lookup's output be drawn before the test reads it.
        QApplication::setActiveWindow(window.get());
        window->CallInput().setFocus();
        window->CallInput().setEditText(QString());
        QTest::keyClicks(&window->CallInput(), QString::fromLatin1(call.c_str()));
        QTest::keyClick(&window->CallInput(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // The start-up without its tip, until the main window is on screen.
    bool Start()
    {
        // The config is written before StartupSequence runs, so the start-up shows no tip.
        WriteFile(ts.Work() / "wexonda.cfg", "SHOWTIPS= 0\r\n");
        wexonda::StartupSequence(*ts.session, std::time(nullptr));
        QApplication::processEvents();
        // True once the main window has been exposed on screen.
        return QTest::qWaitForWindowExposed(window.get());
    }
    bool Shown(const char* name) const
    {
        // A widget counts as shown only when it is found by object name and is visible.
        QWidget* widget = window->findChild<QWidget*>(QString::fromLatin1(name));
        return widget != nullptr && widget->isVisible();
    }
    const std::string& Display() const { return window->DisplayText().Text(); }

    testing_support::TestSession ts;
    testing_support::RecordingPrinter printer;
    wexonda::RecordDisplay presenter;
    std::unique_ptr<wexonda::Mainscrn> window;
    std::unique_ptr<wexonda::FormConfiguration> configuration;
    std::unique_ptr<wexonda::ProgramWindows> windows;
};

std::string Lower(std::string text)
{
    // Lowers ASCII letters only, for the "not found" search in any case.
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

TEST_F(DemoCdTest, ProgramFindsEveryFileAndShowsInterestsPhotoAndBiography)
{
    Program p(Root());
    ASSERT_TRUE(p.Start());

    const std::string startup = p.Display();
    // A clean start-up: no file is reported missing, in either the display or the log, and no
    // prompt was shown.
    EXPECT_EQ(Lower(startup).find("not found"), std::string::npos) << startup;
    EXPECT_NE(startup.find("Using database found on drive D:"), std::string::npos) << startup;
    for (const std::string& line : p.ts.log.Lines()) EXPECT_EQ(line.find("NOT found"), std::string::npos) << line;
    EXPECT_TRUE(p.ts.prompts.shown.empty());

    // A licensee with interests: each code's description under its category.
    const std::vector<std::string> records = DataFileRecords(Ham0() / "wexonda.dat");
    ASSERT_EQ(records.size(), 5000u);
    const auto withInterests = std::find_if(records.begin(), records.end(), [](const std::string& record) {
        // Tag 213 holds interest codes of four characters each, so eight or more means at least
        // two codes.
        return FieldOf(record, 213).size() >= 8;
    });
    ASSERT_NE(withInterests, records.end());
    const std::string table = ReadFile(Ham0() / "interest");
    const std::string interests = FieldOf(*withInterests, 213);
    p.LookUp(CallOfRecord(*withInterests));
    const std::string shown = p.Display();
    const std::size_t section = shown.find("---------INTERESTS ---------\r\n\r\n  [");
    ASSERT_NE(section, std::string::npos) << shown;
    for (std::size_t at = 0; at < interests.size(); at += 4) {
        // The table's lines look like "\r\nCODE description": item points at the CR LF, so the
        // description starts 7 bytes on and ends at the next CR LF. "\r\nAB12 Contesting\r\n"
        // gives "Contesting".
        const std::size_t item = table.find("\r\n" + interests.substr(at, 4) + " ");
        ASSERT_NE(item, std::string::npos) << interests.substr(at, 4);
        const std::string description = table.substr(item + 7, table.find("\r\n", item + 2) - item - 7);
        // Each description must appear after the INTERESTS heading, not just anywhere in the
        // display.
        EXPECT_NE(shown.find(description, section), std::string::npos) << description << "\n" << shown;
    }
    EXPECT_TRUE(p.Shown("Flag"));
    EXPECT_TRUE(p.Shown("Map"));

    // A listed callsign with both pictures: the thumbnail and the Large
    // Photo button.
    const std::string list = ReadFile(Ham0() / "photos" / "photos.txt");
    std::string photoCall;
    // photos.txt holds one callsign per CR LF line; a callsign's pictures sit in the folder named
    // by its last character, and the first callsign that has both the small and the "-" large
    // picture is used.
    for (std::size_t at = 0, end; photoCall.empty() && (end = list.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        const std::string call = list.substr(at, end - at);
        const fs::path folder = Ham0() / "photos" / call.substr(call.size() - 1);
        if (fs::exists(folder / (call + ".jpg")) && fs::exists(folder / (call + "-.jpg"))) photoCall = call;
    }
    ASSERT_FALSE(photoCall.empty());
    p.LookUp(photoCall);
    EXPECT_NE(p.Display().find(photoCall), std::string::npos);
    EXPECT_TRUE(p.Shown("Photo")) << photoCall;
    // The Large Photo button is enabled because the large picture exists.
    EXPECT_TRUE(p.window->findChild<QPushButton*>(QStringLiteral("ButtonViewFullPhoto"))->isEnabled());

    // A callsign with a biography: the heading and the file's first line.
    const fs::path bios = Ham0() / "bios";
    ASSERT_TRUE(fs::is_directory(bios));
    const std::vector<fs::path> bioFiles = FilesUnder(bios);
    ASSERT_GT(bioFiles.size(), 100u);
    // The first biography file in sorted order; its file name without the extension is the
    // callsign looked up.
    const std::string bioCall = bioFiles.front().stem().string();
    const std::string biography = ReadFile(bios / bioFiles.front());
    p.LookUp(bioCall);
    // The display must show the heading followed by the biography's first line, CR LF included.
    EXPECT_NE(p.Display().find("---------BIOGRAPHY---------\r\n" + biography.substr(0, biography.find("\r\n") + 2)),
              std::string::npos)
        << p.Display();

    const TempDir shots;
    // The picture goes to the test's temporary folder unless WEXONDA_SCREENSHOTS names a folder to
    // keep it in.
    const QString screenshot =
        QString::fromStdString(testing_support::ScreenshotFile(shots.Path(), "demo_photo.png").string());
    // Looked up again so the grabbed window shows the photo.
    p.LookUp(photoCall);
    EXPECT_TRUE(p.window->grab().save(screenshot));
}

// A non-U.S. lookup fits that country's map into the small map box like the
// U.S. one, clear of the world-map picture below it.
TEST_F(DemoCdTest, ANonUsMapStaysClearOfTheWorldMapPicture)
{
    Program p(Root());
    ASSERT_TRUE(p.Start());
    const QWidget* map = p.window->findChild<QWidget*>(QStringLiteral("Map"));
    const QWidget* world = p.window->findChild<QWidget*>(QStringLiteral("WorldMapIcon"));
    ASSERT_TRUE(map != nullptr && world != nullptr);

    // Three non-U.S. callsigns and one U.S. callsign, so each country's map is checked against the
    // same box.
    for (const std::string call : {"G4ABC", "JA1XYZ", "VK2ABC", "K1ABC"}) {
        SCOPED_TRACE(call);
        p.LookUp(call);
        ASSERT_TRUE(p.Shown("Map"));
        ASSERT_TRUE(world->isVisible());
        // The map must fit the small box of at most 89 by 57 and must not overlap the world-map
        // picture.
        EXPECT_LE(map->width(), 89);
        EXPECT_LE(map->height(), 57);
        EXPECT_FALSE(map->geometry().intersects(world->geometry()))
            << map->geometry().y() << "+" << map->height() << " over " << world->geometry().y();
    }
}

}  // namespace
