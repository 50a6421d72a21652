// The photo browser driven as a window: the list and its count, which picture
// shows with which button state, names that could reach another folder, the
// letter jump, fitting a large picture, the least size and the window's life.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/qt_application.h"
#include "tests/support/temp_dir.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/photo_browser.h"
#include "wexonda/windows/ui/form_browse_photos.h"

namespace {

using wexonda::FormBrowsePhotos;

// Each test gets a session with drives C and D, and the database drive is D:, so every list and
// picture goes under D:/ham0/photos.
class FormBrowsePhotosTest : public ::testing::Test {
protected:
    FormBrowsePhotosTest()
    {
        testing_support::QtTestApplication();
        S().lookup.DatabaseDrive = "D:";
    }
    ~FormBrowsePhotosTest() override
    {
        // browser is a QPointer, so it is null once a closed window has deleted itself, and
        // deleting null does nothing. The flush afterwards removes any window still waiting for
        // its deferred delete.
        delete browser.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    wexonda::Session& S() { return *ts.session; }
    std::filesystem::path Photos() const { return ts.Drive('D') / "ham0" / "photos"; }

    // The bytes are written exactly as given, so tests choose the line endings and can put binary
    // bytes into the list.
    void WriteList(std::string_view bytes) { testing_support::WriteFile(Photos() / "photos.txt", bytes); }
    void WritePicture(const std::string& relative, int width, int height)
    {
        const std::filesystem::path file = Photos() / relative;
        // Folders such as "W" or "7" do not exist yet, so they are made first. A picture that
        // cannot be saved stops the test here.
        std::filesystem::create_directories(file.parent_path());
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 160));
        ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "JPEG"));
    }

    // Opened as the main window opens it.
    FormBrowsePhotos& Open()
    {
        // An existing browser is shown again, as the main window does. A new one, which reads the
        // list afresh, is made only after closing has destroyed the old one.
        if (browser.isNull()) {
            browser = new FormBrowsePhotos(S());
            // With this attribute the close box destroys the window, while Exit only hides it; the
            // last test depends on the difference.
            browser->setAttribute(Qt::WA_DeleteOnClose);
        }
        browser->ShowBrowser();
        QApplication::processEvents();
        return *browser;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : ts.prompts.shown) texts.push_back(shown.text);
        return texts;
    }
    // What the picture area shows: nothing when hidden, else the natural
    // size of the picture loaded, and the button.
    std::string Shown()
    {
        const QImage& picture = browser->Picture();
        // The picture's natural size is read even when the label has scaled it down. For example,
        // a visible 40x60 picture with the button enabled gives "40x60 button".
        std::string text = browser->Photo().isVisible()
                               ? std::to_string(picture.width()) + "x" + std::to_string(picture.height())
                               : "hidden";
        return text + (browser->ButtonViewPhoto().isEnabled() ? " button" : " no button");
    }
    void ClickRow(int row)
    {
        QListView& list = browser->ListCalls();
        // Scrolling first keeps the row's rectangle inside the viewport, so the click lands on it
        // even for rows below the visible part.
        list.scrollTo(list.model()->index(row, 0));
        const QRect place = list.visualRect(list.model()->index(row, 0));
        // A real mouse click is used rather than setting the selection, so a click on the row
        // already selected goes through the same path a user takes.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    }

    testing_support::TestSession ts{"CD"};
    QPointer<FormBrowsePhotos> browser;
};

TEST_F(FormBrowsePhotosTest, EachCallsignShowsItsPictureAndTheButtonOnlyForAnotherOne)
{
    // The sub-folder is the callsign's last character: W1AW goes in W, K1ABC in C and N2XY7 in 7.
    // A "-" suffix marks the second picture. AB1CD has no picture at all.
    WriteList("W1AW\r\nK1ABC\r\nN2XY7\r\nAB1CD\r\n");
    WritePicture("W/W1AW.jpg", 40, 60);
    WritePicture("W/W1AW-.jpg", 90, 50);
    WritePicture("C/K1ABC-.jpg", 80, 40);
    WritePicture("7/N2XY7.jpg", 30, 70);
    Open();

    EXPECT_EQ(browser->LabelPhotos().text(), " 4 callsigns");
    EXPECT_EQ(browser->SelectedRow(), 0);
    // Row 0 is selected on opening. W1AW has both pictures, so its first (40x60) is shown and the
    // button is enabled to show the other.
    EXPECT_EQ(Shown(), "40x60 button");

    QTest::mouseClick(&browser->ButtonViewPhoto(), Qt::LeftButton);
    EXPECT_EQ(Shown(), "90x50 no button");
    // Focus must go back to the list. This is only checked when the window is active, which a
    // platform without a display may not make it.
    EXPECT_TRUE(browser->ListCalls().hasFocus() || !browser->isActiveWindow());
    // Selecting the callsign again, even by a click on it, shows the first.
    ClickRow(0);
    EXPECT_EQ(Shown(), "40x60 button");

    ClickRow(1);  // only the second picture: shown at once
    EXPECT_EQ(Shown(), "80x40 no button");
    ClickRow(2);  // ends in 7: from the sub-folder 7
    EXPECT_EQ(Shown(), "30x70 no button");
    ClickRow(3);  // no picture at all
    EXPECT_EQ(Shown(), "hidden no button");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FormBrowsePhotosTest, ALineThatCouldNameAnotherFolderHasNoPicture)
{
    // Only the second line is a plain callsign. The others hold a slash, parent-folder steps with
    // backslashes, or a colon. A picture is planted at W/X/W1AW.jpg so that the first line would
    // find a file if it were followed as a path.
    WriteList("X/W1AW\r\nW1AW\r\n..\\W\\W1AW\r\nW1AW:\r\n");
    WritePicture("W/X/W1AW.jpg", 40, 60);
    WritePicture("W/W1AW.jpg", 50, 50);
    Open();
    // Row 0 ("X/W1AW") shows nothing, even though a file exists where its text would lead.
    EXPECT_EQ(Shown(), "hidden no button");
    ClickRow(1);
    EXPECT_EQ(Shown(), "50x50 no button");
    ClickRow(2);
    EXPECT_EQ(Shown(), "hidden no button");
    ClickRow(3);
    EXPECT_EQ(Shown(), "hidden no button");
}

TEST_F(FormBrowsePhotosTest, APictureThatCannotBeLoadedLeavesWhatWasShown)
{
    WriteList("W1AW\r\nK1ABC\r\nK1ABD\r\n");
    WritePicture("W/W1AW.jpg", 40, 60);
    WritePicture("W/W1AW-.jpg", 90, 50);
    // K1ABC's first picture is text, not an image. K1ABD's only picture is a five-byte file that
    // cannot be loaded.
    testing_support::WriteFile(Photos() / "C" / "K1ABC.jpg", "no picture at all");
    WritePicture("C/K1ABC-.jpg", 80, 40);
    testing_support::WriteFile(Photos() / "D" / "K1ABD-.jpg", std::string("\xFF\xD8\xFF\0\0", 5));
    Open();
    EXPECT_EQ(Shown(), "40x60 button");
    ClickRow(1);  // the first one fails before the button is set
    // The failed load leaves both the 40x60 picture and its enabled button exactly as they were.
    EXPECT_EQ(Shown(), "40x60 button");
    ClickRow(2);  // no first one: the area is hidden before the second fails
    EXPECT_EQ(Shown(), "hidden no button");
}

TEST_F(FormBrowsePhotosTest, AMissingListShowsTheMessageAndNoCallsigns)
{
    // No photos.txt is written, so opening raises kNoPhotosMessage as the only prompt and leaves
    // the list empty.
    Open();
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(wexonda::kNoPhotosMessage)});
    EXPECT_EQ(browser->LabelPhotos().text(), " 0 callsigns");
    EXPECT_EQ(browser->ListCalls().model()->rowCount(), 0);
    EXPECT_EQ(Shown(), "hidden no button");
}

TEST_F(FormBrowsePhotosTest, EveryLineIsAnEntryAndIsCounted)
{
    std::string list;
    // 1234 lines, K0Z through K1233Z, each ending in CR LF.
    for (int i = 0; i < 1234; ++i) list += "K" + std::to_string(i) + "Z\r\n";
    // A list with binary bytes is still only lines.
    WriteList(list + std::string("\0\xFF\xB5 bin\n\n", 9));
    Open();
    // The binary part, nine bytes, adds two entries: the seven bytes before its first LF, and the
    // empty line between the two LFs. So 1234 + 2 = 1236, and the final LF adds no entry.
    EXPECT_EQ(browser->LabelPhotos().text(), " 1236 callsigns");
    EXPECT_EQ(browser->Entries()[1233], "K1233Z");
    // The NUL and the high bytes stay in the entry unchanged.
    EXPECT_EQ(browser->Entries()[1234], std::string("\0\xFF\xB5 bin", 7));
    EXPECT_EQ(browser->Entries()[1235], "");
    EXPECT_EQ(browser->SelectedRow(), 0);
}

TEST_F(FormBrowsePhotosTest, ATypedLetterJumpsToTheNextEntryStartingWithIt)
{
    WriteList("W1AW\r\nK1A\r\nW2B\r\nk3c\r\n");
    Open();
    struct Step {
        char key;
        int row;
    };
    // Traced from row 0: 'w' goes to W2B (2), the next 'w' wraps to W1AW (0), 'K' goes to K1A (1),
    // 'k' to k3c (3) since case is ignored, and 'k' wraps back to 1. 'z' and '1' start no entry,
    // so the selection stays on row 1.
    const Step steps[] = {{'w', 2}, {'w', 0}, {'K', 1}, {'k', 3}, {'k', 1}, {'z', 1}, {'1', 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(1, step.key));
        QTest::keyClick(&browser->ListCalls(), step.key);
        EXPECT_EQ(browser->SelectedRow(), step.row);
    }
}

TEST(PhotoBrowserRules, NextEntryStartingWithWrapsAndIgnoresCase)
{
    // The empty entry at index 1 never matches any letter.
    const std::vector<std::string> entries = {"W1AW", "", "k1a", "W2B"};
    // The search starts after the current row: from W1AW, the next "w" entry is W2B at 3.
    EXPECT_EQ(wexonda::NextEntryStartingWith(entries, 0, 'w'), 3u);
    EXPECT_EQ(wexonda::NextEntryStartingWith(entries, 3, 'W'), 0u);
    // Only the current row matches, so the search wraps all the way round and returns it last.
    EXPECT_EQ(wexonda::NextEntryStartingWith(entries, 2, 'K'), 2u);  // itself, last
    // A start beyond the end still finds k1a; an empty list gives no row.
    EXPECT_EQ(wexonda::NextEntryStartingWith(entries, 99, 'k'), 2u);
    EXPECT_EQ(wexonda::NextEntryStartingWith(entries, 0, 'x'), std::nullopt);
    EXPECT_EQ(wexonda::NextEntryStartingWith({}, 0, 'w'), std::nullopt);
    // Spaces are trimmed and the last character is taken in upper case, then a backslash is added.
    // This matches N2XY7's pictures being in folder 7.
    EXPECT_EQ(wexonda::getPDir(" w1aw "), "W\\");
    EXPECT_EQ(wexonda::PhotoCountCaption(0), " 0 callsigns");
}

TEST_F(FormBrowsePhotosTest, ALargePictureShrinksToTheAreaKeepingItsProportions)
{
    WriteList("W1AW\r\nK1AB\r\n");
    WritePicture("W/W1AW.jpg", 2000, 1000);
    WritePicture("B/K1AB.jpg", 100, 80);
    Open();
    browser->resize(560, 420);
    QApplication::processEvents();
    // At a 560x420 window the picture area is 440x355.
    ASSERT_EQ(browser->Photo().size(), QSize(440, 355));
    // 2000x1000 is scaled to the area's width of 440. Keeping the 2:1 ratio gives a height of 220,
    // which fits within 355.
    EXPECT_EQ(browser->Photo().pixmap().size(), QSize(440, 220));
    ClickRow(1);  // a smaller one keeps its size
    // 100x80 already fits, so it is not enlarged.
    EXPECT_EQ(browser->Photo().pixmap().size(), QSize(100, 80));
}

TEST_F(FormBrowsePhotosTest, ControlsFollowTheWindowAndItGrowsBackInSteps)
{
    WriteList("W1AW\r\n");
    Open();
    browser->resize(700, 500);
    QApplication::processEvents();
    // At 700x500 the list, the picture area and Exit all end 8 pixels from the right and top edges
    // (x 692). The buttons run from y 454 to 495, and the two labels sit below the list.
    EXPECT_EQ(browser->ListCalls().geometry(), QRect(8, 8, 89, 458));
    EXPECT_EQ(browser->Photo().geometry(), QRect(112, 8, 580, 435));
    EXPECT_EQ(browser->ButtonViewPhoto().geometry(), QRect(326, 454, 97, 41));
    EXPECT_EQ(browser->ButtonExit().geometry(), QRect(635, 454, 57, 41));
    EXPECT_EQ(browser->LabelPhotos().pos(), QPoint(8, 483));
    EXPECT_EQ(browser->findChild<QLabel*>("LabelHint")->pos(), QPoint(8, 467));

    // 500 twips are 33 1/3 pixels: 250 needs two steps, 150 two.
    browser->resize(250, 150);
    QApplication::processEvents();
    QApplication::processEvents();
    // Two passes of events allow two steps of 33 1/3 pixels each. 250 + 66 2/3 rounds to 317, and
    // 150 + 66 2/3 rounds to 217.
    EXPECT_EQ(browser->size(), QSize(317, 217));
    browser->resize(299, 400);
    QApplication::processEvents();
    QApplication::processEvents();
    // 299 needs a single step to reach 332 1/3, rounded to 332. The height of 400 is left as it
    // was.
    EXPECT_EQ(browser->size(), QSize(332, 400));
}

TEST_F(FormBrowsePhotosTest, ExitHidesAndKeepsTheListTheCloseBoxDestroys)
{
    WriteList("W1AW\r\nK1ABC\r\n");
    Open();
    ClickRow(1);
    QTest::mouseClick(&browser->ButtonExit(), Qt::LeftButton);
    EXPECT_FALSE(browser->isVisible());

    // The new list is not read, because Exit kept the browser. Its entries and the selection on
    // row 1 survive.
    WriteList("N0NE\r\n");
    Open();
    EXPECT_EQ(browser->Entries(), (std::vector<std::string>{"W1AW", "K1ABC"}));
    EXPECT_EQ(browser->SelectedRow(), 1);

    // The close box destroys the window, which turns the QPointer null once deferred deletes are
    // delivered. The next Open builds a browser that reads the new list.
    browser->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(browser.isNull());
    Open();
    EXPECT_EQ(browser->Entries(), std::vector<std::string>{"N0NE"});
}

}  // namespace
