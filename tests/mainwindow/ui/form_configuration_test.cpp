// The configuration window offscreen: its binding to the settings (a stored
// text longer than its box survives), typing and the drive box's colon, the
// own-station look-up, the check boxes, the colour and font choices with
// injected dialogs, the reset, Close, and the date line.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_text.h"
#include "tests/mainwindow/ui/test_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/screenshots.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/lookup/ui/display_text_widget.h"
#include "wexonda/mainwindow/configuration.h"
#include "wexonda/mainwindow/ui/form_configuration.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;
using namespace std::chrono;
using testing_support::ReadFile;
using testing_support::Record;
using testing_support::RecordingPrinter;
using testing_support::TestSession;

QColor Colour(std::uint32_t value) { return SettingColour(value, Qt::black); }

// A click on a check box's indicator: only the indicator and the caption
// take clicks, and the design's boxes are wider than their captions.
void Click(QCheckBox& box) { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2)); }

// Each test gets a two-record database, a main window with its configuration window, and a colour
// picker that records the colour it opens with and answers with nextColour.
class FormConfigurationTest : public ::testing::Test {
protected:
    FormConfigurationTest()
    {
        S().presenter = &presenter;
        S().lookup.DatabaseDrive = "C:";
        std::string error;
        // Written before the main window is built. The look-up tests later show K1ABC's 41.7 and
        // -72.7 as "41.7 N" and "72.7 W".
        EXPECT_TRUE(mkdb::WriteDatabase(ts.Drive('C') / "ham0",
                                        {Record("K1ABC|183=I|184=KATE|186=SMITH|200=41.7|201=-72.7"),
                                         Record("VK2XYZ|183=I|184=JANE|186=DOE|200=-33.5|201=151.2")},
                                        {}, &error))
            << error;
        // The configuration window is built over the main window, so it comes second here and is
        // destroyed first in the destructor.
        window = std::make_unique<Mainscrn>(S(), printer);
        form = std::make_unique<FormConfiguration>(S(), *window);
        // Stands in for the colour dialog: an empty nextColour plays a cancelled dialog.
        form->SetColourPicker([this](std::uint32_t initial) {
            pickerInitials.push_back(initial);
            return nextColour;
        });
    }
    ~FormConfigurationTest() override
    {
        form.reset();
        window.reset();
    }

    Session& S() { return *ts.session; }
    template <typename T>
    T& Control(const char* name)
    {
        // Searches the form's whole tree by object name and reports a missing control by its name.
        T* control = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    std::string Text(const char* name) { return platform::FromQString(Control<QLineEdit>(name).text()); }
    std::string Caption(const char* name) { return platform::FromQString(Control<QLabel>(name).text()); }

    // The form is made the active window, so focus changes reach it as they would for a user.
    // Pending events are handled before the test goes on.
    void ShowForm()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
    }

    // Declared first, so the application exists before the other members and the windows.
    QApplication& app = testing_support::TestApplication();
    TestSession ts{"C"};
    RecordingPrinter printer;
    RecordDisplay presenter;
    std::unique_ptr<Mainscrn> window;
    std::unique_ptr<FormConfiguration> form;
    // Read at each picker call, so setting it before a press chooses the dialog's answer.
    std::optional<std::uint32_t> nextColour;
    std::vector<std::uint32_t> pickerInitials;
};

TEST(CurrentDateCaptionTest, OptionOffAndOn)
{
    struct Case {
        year_month_day date;
        bool reverse;
        const char* caption;
    };
    // With the reverse option, day and month trade places when the day can be a month. Day 5 of
    // month 11 reads as May 11, and day 12 of month 2 as Dec 02. Every reverse caption carries a
    // second blank after the colon.
    for (const Case& c : std::vector<Case>{
             {2007y / November / 5d, false, "Current Date: Nov 05 2007"},
             // dd-mm-yyyy read month first: day and month trade places.
             {2007y / November / 5d, true, "Current Date:  May 11 2007"},
             {2008y / February / 12d, true, "Current Date:  Dec 02 2008"},
             // No month 25: the text is read the other way, the true date.
             {2007y / November / 25d, true, "Current Date:  Nov 25 2007"},
             {2024y / February / 29d, false, "Current Date: Feb 29 2024"},
         }) {
        EXPECT_EQ(CurrentDateCaption(c.date, c.reverse), c.caption);
    }
}

TEST_F(FormConfigurationTest, DesignAndLoad)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Configuration"));
    EXPECT_FALSE(form->isVisible());
    // The design size, taken before the window is ever shown.
    EXPECT_EQ(form->size(), QSize(495, 481));
    EXPECT_EQ(Control<QLineEdit>("InputCallsign").maxLength(), 10);
    EXPECT_EQ(Control<QLineEdit>("InputCDROM").maxLength(), 2);
    EXPECT_EQ(Control<QCheckBox>("CheckTips").checkState(), Qt::Checked);
    EXPECT_FALSE(Control<QCheckBox>("CheckOnlyUSA").isEnabled());
    EXPECT_EQ(Control<QPushButton>("ButtonClose").text(), QStringLiteral("&Close"));
    EXPECT_EQ(Control<QCheckBox>("CheckTips").text(), QStringLiteral("Show \"Did you know?\" tips"));
    EXPECT_EQ(Control<QLabel>("LabelBeamHeading").text(), QStringLiteral(" Beam Heading & Distance "));
    EXPECT_EQ(Caption("LabelCurrentDate").rfind("Current Date: ", 0), 0u);
    // "Current Date: " is 14 characters, so character 14 is the month's first letter; the reverse
    // option would put a blank there.
    EXPECT_NE(Caption("LabelCurrentDate").substr(14, 1), " ");
    EXPECT_EQ(Control<QPushButton>("CommandDisplayTextFont").font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(Control<QPushButton>("CommandDisplayTextFont").font().bold());
}

TEST_F(FormConfigurationTest, Screenshot)
{
    // Every text box gets a value, so the picture shows a filled form.
    S().settings.InputCallsign = "K1ABC";
    S().settings.Latitude = "41.7 N";
    S().settings.Longitude = "72.7 W";
    S().settings.InputCDROM = "D:";
    form->ShowSettings();
    ShowForm();
    const QString file =
        QString::fromStdString(testing_support::ScreenshotFile(ts.dir.Path(), "form_configuration.png").string());
    // grab renders the window into a pixmap, which is saved at the path ScreenshotFile gives; the
    // path is printed to the output.
    ASSERT_TRUE(form->grab().save(file));
    std::printf("screenshot: %s\n", file.toLocal8Bit().constData());
}

TEST_F(FormConfigurationTest, StoredTextsLongerThanTheirBoxesSurvive)
{
    // Thirteen and three characters against limits of 10 and 2. The boxes show "ABCDEFGHIJ" and
    // "E:", while the settings keep the full texts.
    S().settings.InputCallsign = "ABCDEFGHIJKLM";
    S().settings.InputCDROM = "E:X";
    form->ShowSettings();
    ShowForm();
    EXPECT_EQ(Text("InputCallsign"), "ABCDEFGHIJ");
    EXPECT_EQ(Text("InputCDROM"), "E:");

    // Focus through both boxes, a click elsewhere, the window hidden and
    // shown again: nothing is handed back from the cut boxes.
    Control<QLineEdit>("InputCDROM").setFocus();
    Control<QLineEdit>("InputCallsign").setFocus();
    // The click takes the focus away from the callsign box, so its focus-out runs, and it also
    // ticks the DMS box.
    Click(Control<QCheckBox>("CheckDisplayDMS"));
    EXPECT_EQ(S().settings.CheckDisplayDMS, 1);
    QTest::keyClick(&Control<QLineEdit>("InputCallsign"), Qt::Key_End);
    // The box already holds 10 characters, so the key is refused and the text does not change.
    QTest::keyClick(&Control<QLineEdit>("InputCallsign"), Qt::Key_Z);  // the box is full
    form->hide();
    ShowForm();
    // Hiding and showing the window again does not write the cut texts back either.
    EXPECT_EQ(S().settings.InputCallsign, "ABCDEFGHIJKLM");
    EXPECT_EQ(S().settings.InputCDROM, "E:X");

    // The configuration written to disk keeps the full stored texts. The callsign line comes
    // first, and each line ends in CR LF.
    platform::ProtectedStore store(ts.dir.Path() / "keys");
    ConfigurationHooks hooks;
    hooks.passwordStore = store;
    WriteConfiguration(S(), hooks);
    const std::string file = ReadFile(ts.Work() / "wexonda.cfg");
    EXPECT_EQ(file.rfind("CALL=ABCDEFGHIJKLM\r\n", 0), 0u);
    EXPECT_NE(file.find("\r\nCDROM=E:X\r\n"), std::string::npos);

    // The user's own edit is the user's: it does reach the settings.
    Control<QLineEdit>("InputCallsign").setFocus();
    QTest::keyClick(&Control<QLineEdit>("InputCallsign"), Qt::Key_End);
    // One Backspace leaves "ABCDEFGHI" in the box, and that text replaces the whole stored
    // callsign, so "JKLM" is dropped as well.
    QTest::keyClick(&Control<QLineEdit>("InputCallsign"), Qt::Key_Backspace);
    EXPECT_EQ(S().settings.InputCallsign, "ABCDEFGHI");
}

TEST_F(FormConfigurationTest, TypedLettersBecomeCapitalsAndTheDriveGetsItsColon)
{
    ShowForm();
    QLineEdit& call = Control<QLineEdit>("InputCallsign");
    call.setFocus();
    // Lower-case keys come out as capitals in both the box and the setting, with the slash kept.
    QTest::keyClicks(&call, "k1abc/p");
    EXPECT_EQ(Text("InputCallsign"), "K1ABC/P");
    EXPECT_EQ(S().settings.InputCallsign, "K1ABC/P");

    QLineEdit& drive = Control<QLineEdit>("InputCDROM");
    drive.setFocus();
    drive.selectAll();
    // The drive box keeps the letter in lower case as typed, and adds the colon only when it loses
    // the focus.
    QTest::keyClicks(&drive, "e");
    EXPECT_EQ(S().settings.InputCDROM, "e");
    call.setFocus();  // the drive box loses the focus
    QApplication::processEvents();
    EXPECT_EQ(Text("InputCDROM"), "e:");
    EXPECT_EQ(S().settings.InputCDROM, "e:");

    // Two characters stay as they are.
    drive.setFocus();
    drive.selectAll();
    QTest::keyClicks(&drive, "f:");
    call.setFocus();
    EXPECT_EQ(S().settings.InputCDROM, "f:");

    // The drive search writes the box through the settings.
    S().settings.InputCDROM = "D:";
    // The box follows the setting only when RefreshDriveBox is called.
    form->RefreshDriveBox();
    EXPECT_EQ(Text("InputCDROM"), "D:");
}

TEST_F(FormConfigurationTest, OwnStationLookUp)
{
    struct Case {
        const char* call;
        bool byButton;
        const char* latitude;
        const char* longitude;
        const char* name;
    };
    ShowForm();
    // Blanks on both sides and lower case still find VK2XYZ, whose -33.5 and 151.2 show as "33.5
    // S" and "151.2 E". An unknown call leaves empty values behind their direction letters and a
    // blank name.
    for (const Case& c : std::vector<Case>{{" vk2xyz ", false, "33.5 S", "151.2 E", "JANE DOE"},
                                           {"k1abc", true, "41.7 N", "72.7 W", "KATE SMITH"},
                                           {"ZZ9ZZ", false, " N", " E", " "}}) {
        SCOPED_TRACE(c.call);
        S().settings.InputCallsign = c.call;
        form->ShowSettings();
        // Return in the callsign box and the Look Up button are expected to give the same result.
        if (c.byButton) {
            QTest::mouseClick(&Control<QPushButton>("CommandLookUp"), Qt::LeftButton);
        } else {
            Control<QLineEdit>("InputCallsign").setFocus();
            QTest::keyClick(&Control<QLineEdit>("InputCallsign"), Qt::Key_Return);
        }
        EXPECT_EQ(S().settings.Latitude, c.latitude);
        EXPECT_EQ(S().settings.Longitude, c.longitude);
        EXPECT_EQ(Caption("Latitude"), c.latitude);
        EXPECT_EQ(Caption("Longitude"), c.longitude);
        EXPECT_EQ(Caption("LabelName"), c.name);
    }
    // The look-up showed the record in the main window like any lookup.
    EXPECT_EQ(S().lookup.CurrentCall, "ZZ9ZZ");
    EXPECT_NE(window->DisplayText().Text().find("ZZ9ZZ"), std::string::npos);
}

TEST_F(FormConfigurationTest, LookUpWithAnEmptyBoxChangesNothing)
{
    // A successful look-up comes first, so there are values for the empty box to leave alone.
    ShowForm();
    S().settings.InputCallsign = "k1abc";
    form->ShowSettings();
    QTest::mouseClick(&Control<QPushButton>("CommandLookUp"), Qt::LeftButton);
    ASSERT_EQ(S().settings.Latitude, "41.7 N");
    const std::string shown = window->DisplayText().Text();

    // Both an empty box and a box of blanks are tried. Afterwards the settings, the captions, the
    // current call and the main display are still those of K1ABC's look-up.
    for (const char* empty : {"", "   "}) {
        SCOPED_TRACE(std::string("box \"") + empty + "\"");
        S().settings.InputCallsign = empty;
        form->ShowSettings();
        QTest::mouseClick(&Control<QPushButton>("CommandLookUp"), Qt::LeftButton);
        Control<QLineEdit>("InputCallsign").setFocus();
        QTest::keyClick(&Control<QLineEdit>("InputCallsign"), Qt::Key_Return);

        EXPECT_EQ(S().settings.Latitude, "41.7 N");
        EXPECT_EQ(S().settings.Longitude, "72.7 W");
        EXPECT_EQ(Caption("Latitude"), "41.7 N");
        EXPECT_EQ(Caption("Longitude"), "72.7 W");
        EXPECT_EQ(Caption("LabelName"), "KATE SMITH");
        EXPECT_EQ(S().lookup.CurrentCall, "K1ABC");
        EXPECT_EQ(window->DisplayText().Text(), shown);
    }
}

TEST_F(FormConfigurationTest, CheckBoxes)
{
    ShowForm();
    QCheckBox& labels = Control<QCheckBox>("CheckCallsignOnLabels");
    QCheckBox& onlyUSA = Control<QCheckBox>("CheckOnlyUSA");
    // The USA box is enabled only while callsign-on-labels is ticked, and that enabled state is
    // kept in the settings too.
    Click(labels);
    EXPECT_EQ(S().settings.CheckCallsignOnLabels, 1);
    EXPECT_TRUE(onlyUSA.isEnabled());
    Click(onlyUSA);
    EXPECT_EQ(S().settings.CheckOnlyUSA, 1);
    Click(labels);
    EXPECT_EQ(S().settings.CheckCallsignOnLabels, 0);
    EXPECT_FALSE(onlyUSA.isEnabled());
    EXPECT_FALSE(S().settings.CheckOnlyUSAEnabled);
    EXPECT_EQ(S().settings.CheckOnlyUSA, 1);  // its tick stays

    // A greyed value from the configuration file shows greyed; a click
    // clears it and never greys a box.
    S().settings.CheckTips = 2;
    // A stored 2 goes to 0, then 1, then 0 over three clicks: from the partial state, the first
    // click clears the box rather than ticking it.
    form->ShowSettings();
    QCheckBox& tips = Control<QCheckBox>("CheckTips");
    EXPECT_EQ(tips.checkState(), Qt::PartiallyChecked);
    Click(tips);
    EXPECT_EQ(S().settings.CheckTips, 0);
    Click(tips);
    EXPECT_EQ(S().settings.CheckTips, 1);
    Click(tips);
    EXPECT_EQ(S().settings.CheckTips, 0);

    // Ticking reverse month-day redraws the date line at once with its extra blank. Unticking it
    // brings the month back to character 14.
    Click(Control<QCheckBox>("CheckReverseMonthDay"));
    EXPECT_EQ(S().settings.CheckReverseMonthDay, 1);
    EXPECT_EQ(Caption("LabelCurrentDate").rfind("Current Date:  ", 0), 0u);
    Click(Control<QCheckBox>("CheckReverseMonthDay"));
    EXPECT_EQ(S().settings.CheckReverseMonthDay, 0);
    EXPECT_NE(Caption("LabelCurrentDate").substr(14, 1), " ");
}

TEST_F(FormConfigurationTest, CancelledColourDialogChangesNothing)
{
    ShowForm();
    // The settings and the three palettes are copied first, then compared field by field
    // afterwards.
    const Settings before = S().settings;
    const QPalette windowBefore = window->ClientArea().palette();
    const QPalette displayBefore = window->DisplayText().palette();
    const QPalette boxBefore = window->CallInput().palette();
    nextColour.reset();
    // Each of the three colour handlers is called with both buttons, six picker calls in all, and
    // every one is answered as cancelled.
    for (auto mouseDown : {&FormConfiguration::PictureForm_MouseDown, &FormConfiguration::PictureDisplayText_MouseDown,
                           &FormConfiguration::PictureCallInput_MouseDown}) {
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) (form.get()->*mouseDown)(button);
    }
    EXPECT_EQ(pickerInitials.size(), 6u);
    EXPECT_EQ(S().settings.PictureFormBack, before.PictureFormBack);
    EXPECT_EQ(S().settings.PictureFormFore, before.PictureFormFore);
    EXPECT_EQ(S().settings.PictureDisplayTextBack, before.PictureDisplayTextBack);
    EXPECT_EQ(S().settings.PictureDisplayTextFore, before.PictureDisplayTextFore);
    EXPECT_EQ(S().settings.PictureCallInputBack, before.PictureCallInputBack);
    EXPECT_EQ(S().settings.PictureCallInputFore, before.PictureCallInputFore);
    EXPECT_EQ(window->ClientArea().palette(), windowBefore);
    EXPECT_EQ(window->DisplayText().palette(), displayBefore);
    EXPECT_EQ(window->CallInput().palette(), boxBefore);
}

TEST_F(FormConfigurationTest, ChosenColoursReachTheSampleAndTheMainWindow)
{
    ShowForm();
    // A press on the sample itself: the left button recolours the window.
    nextColour = 0x00FF00;
    // A mouse press on the sample instead of a direct handler call. The new back colour reaches
    // the main window's client area, its hits label and the sample.
    QTest::mousePress(&Control<QWidget>("PictureForm"), Qt::LeftButton, {}, QPoint(130, 100));
    EXPECT_EQ(S().settings.PictureFormBack, 0x00FF00u);
    EXPECT_EQ(window->ClientArea().palette().color(QPalette::Window), Colour(0x00FF00));
    EXPECT_EQ(window->findChild<QLabel*>("LabelHits")->palette().color(QPalette::Window), Colour(0x00FF00));
    EXPECT_EQ(Control<QWidget>("PictureForm").palette().color(QPalette::Window), Colour(0x00FF00));

    // The dialog opens with the colour it returned last.
    nextColour = 0x123456;
    form->PictureForm_MouseDown(Qt::RightButton);
    EXPECT_EQ(pickerInitials.back(), 0x00FF00u);
    EXPECT_EQ(S().settings.PictureFormFore, 0x123456u);
    EXPECT_EQ(window->findChild<QLabel*>("LabelITU")->palette().color(QPalette::WindowText), Colour(0x123456));

    // The display text and the call box map the left button to the base colour and the right
    // button to the text colour.
    nextColour = 0x0000AA;
    form->PictureDisplayText_MouseDown(Qt::LeftButton);
    EXPECT_EQ(S().settings.PictureDisplayTextBack, 0x0000AAu);
    EXPECT_EQ(window->DisplayText().palette().color(QPalette::Base), Colour(0x0000AA));
    nextColour = 0x00AA00;
    form->PictureDisplayText_MouseDown(Qt::RightButton);
    EXPECT_EQ(S().settings.PictureDisplayTextFore, 0x00AA00u);
    EXPECT_EQ(window->DisplayText().palette().color(QPalette::Text), Colour(0x00AA00));

    nextColour = 0xAA0000;
    form->PictureCallInput_MouseDown(Qt::LeftButton);
    EXPECT_EQ(S().settings.PictureCallInputBack, 0xAA0000u);
    EXPECT_EQ(window->CallInput().palette().color(QPalette::Base), Colour(0xAA0000));
    nextColour = 0x00AAAA;
    form->PictureCallInput_MouseDown(Qt::RightButton);
    EXPECT_EQ(S().settings.PictureCallInputFore, 0x00AAAAu);
    EXPECT_EQ(window->CallInput().palette().color(QPalette::Text), Colour(0x00AAAA));

    // Other buttons do nothing, not even the dialog.
    const std::size_t asked = pickerInitials.size();
    form->PictureForm_MouseDown(Qt::MiddleButton);
    EXPECT_EQ(pickerInitials.size(), asked);
}

TEST_F(FormConfigurationTest, ChangeBackColorRefusesWhatIsNoColour)
{
    // Two values are refused, which leaves both settings at their starting values and the client
    // area unchanged. The starting fore value itself is then accepted and reaches the sample.
    EXPECT_FALSE(window->ChangeBackColor(0x12000000));
    EXPECT_FALSE(window->ChangeForeColor(0x8000FFFF));
    EXPECT_EQ(S().settings.PictureFormBack, 0xFFFF80u);
    EXPECT_EQ(S().settings.PictureFormFore, 0x80000012u);
    EXPECT_EQ(window->ClientArea().palette().color(QPalette::Window), Colour(0xFFFF80));
    EXPECT_TRUE(window->ChangeForeColor(0x80000012));
    EXPECT_EQ(Control<QWidget>("PictureForm").palette().color(QPalette::WindowText), Colour(0x80000012));
}

TEST_F(FormConfigurationTest, ResetTouchesOnlyColoursAndTheDisplayFont)
{
    ShowForm();
    // Colours, the font and three other settings are moved away from what the reset gives, so each
    // value the reset restores and each one it keeps can be seen.
    Settings& s = S().settings;
    s.InputCallsign = "K1ABC";
    s.CheckDisplayKilometers = 1;
    s.InputCDROM = "E:";
    s.PictureDisplayTextBack = 0x00FF00;
    s.PictureDisplayTextFore = 0x000000;
    s.PictureCallInputBack = 0x00FF00;
    s.PictureCallInputFore = 0x000000;
    s.DisplayTextFont = FontSetting{"Courier", 14, true, true};
    window->ChangeBackColor(0x00FF00);
    window->ChangeForeColor(0xFFFFFF);

    // The reset sets the six colours and the display font back, and applies them to the main
    // window and the font button at once.
    QTest::mouseClick(&Control<QPushButton>("CommandReset"), Qt::LeftButton);
    EXPECT_EQ(s.PictureFormBack, 0xFFFF80u);
    EXPECT_EQ(s.PictureFormFore, 0x000000u);
    EXPECT_EQ(s.PictureDisplayTextBack, 0xFF0000u);
    EXPECT_EQ(s.PictureDisplayTextFore, 0xFFFFFFu);
    EXPECT_EQ(s.PictureCallInputBack, 0x0000FFu);
    EXPECT_EQ(s.PictureCallInputFore, 0xFFFFFFu);
    EXPECT_EQ(s.DisplayTextFont.name, "Terminal");
    EXPECT_EQ(s.DisplayTextFont.size, 9);
    EXPECT_FALSE(s.DisplayTextFont.bold);
    EXPECT_EQ(window->ClientArea().palette().color(QPalette::Window), Colour(0xFFFF80));
    EXPECT_EQ(window->findChild<QLabel*>("LabelCQ")->palette().color(QPalette::WindowText), Colour(0));
    EXPECT_EQ(window->DisplayText().palette().color(QPalette::Base), Colour(0xFF0000));
    EXPECT_EQ(window->CallInput().palette().color(QPalette::Base), Colour(0x0000FF));
    EXPECT_EQ(window->CallInput().palette().color(QPalette::Text), Colour(0xFFFFFF));
    EXPECT_FALSE(Control<QPushButton>("CommandDisplayTextFont").font().bold());
    // Nothing else.
    EXPECT_EQ(s.InputCallsign, "K1ABC");
    EXPECT_EQ(s.CheckDisplayKilometers, 1);
    EXPECT_EQ(s.InputCDROM, "E:");
}

TEST_F(FormConfigurationTest, FontDialogTakesNameBoldAndSizeOnly)
{
    // The dialog's answer has italic set, which the stored font must not take.
    std::optional<FontSetting> answer = FontSetting{"Courier", 12.5, false, true};
    std::vector<FontSetting> presets;
    // The picker receives the current display font as its preset, here the design's bold
    // 9.75-point font, once per click.
    form->SetFontPicker([&](const FontSetting& preset) {
        presets.push_back(preset);
        return answer;
    });
    QTest::mouseClick(&Control<QPushButton>("CommandDisplayTextFont"), Qt::LeftButton);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].name, "Arial");
    EXPECT_EQ(presets[0].size, 9.75);
    EXPECT_TRUE(presets[0].bold);
    const FontSetting& font = S().settings.DisplayTextFont;
    EXPECT_EQ(font.name, "Courier");
    EXPECT_EQ(font.size, 12.5);
    EXPECT_FALSE(font.bold);
    EXPECT_FALSE(font.italic);
    // The font button itself takes on the new size.
    EXPECT_EQ(Control<QPushButton>("CommandDisplayTextFont").font().pointSizeF(), 12.5);

    // An empty answer plays a cancelled dialog, and the stored font stays as it was.
    answer.reset();
    form->CommandDisplayTextFont_Click();
    EXPECT_EQ(S().settings.DisplayTextFont.name, "Courier");
    EXPECT_EQ(S().settings.DisplayTextFont.size, 12.5);
}

TEST_F(FormConfigurationTest, CloseOnlyHides)
{
    // The main window is shown first, so the check can see it stay visible.
    window->ShowMainWindow();
    ShowForm();
    S().settings.CheckTips = 0;
    form->ShowSettings();
    // Close hides the form, leaving the main window visible and both the setting and the unchecked
    // tips box untouched.
    QTest::mouseClick(&Control<QPushButton>("ButtonClose"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(S().settings.CheckTips, 0);
    EXPECT_EQ(Control<QCheckBox>("CheckTips").checkState(), Qt::Unchecked);
}

}  // namespace
