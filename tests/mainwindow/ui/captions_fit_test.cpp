// Every window the program builds, checked with the fonts the program installs:
// each caption of a label, button, check box or radio button fits the part of
// its control that the window shows, also the longest texts and fonts the
// controls get at run time, and disabled captions stay readable on their
// background. A new window joins by one line in the window table.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/number_text.h"
#include "platform/qt/qt_look.h"
#include "platform/qt/qt_text.h"
#include "sarvello/core/copy_run.h"
#include "sarvello/core/form_logic.h"
#include "sarvello/core/sarvello_state.h"
#include "sarvello/ui/form_sarvello.h"
#include "tests/mainwindow/ui/test_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"
#include "wexonda/fieldsearch/session_hits.h"
#include "wexonda/fieldsearch/ui/form_field_search.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/mainwindow/callsign_entry.h"
#include "wexonda/mainwindow/ui/form_configuration.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/photo_browser.h"
#include "wexonda/windows/ui/form_browse_photos.h"
#include "wexonda/windows/ui/form_edit.h"
#include "wexonda/windows/ui/form_label_layout.h"
#include "wexonda/windows/ui/form_view_full_photo.h"
#include "wexonda/worldmap/map_commands.h"
#include "wexonda/worldmap/ui/map_form.h"
#include "wexonda/worldmap/ui/map_options.h"
#include "wexonda/worldmap/ui/map_pictures.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"
#include "platform/qt/qt_http_getter.h"
#include "platform/qt/qt_line_socket.h"
#include "wexonda/updates/internet_updates.h"
#include "wexonda/updates/ui/form_download_file.h"
#include "wexonda/updates/ui/form_internet_updates.h"
#include "wexonda/updates/ui/qt_event_loop.h"

namespace {

using namespace wexonda;
using testing_support::RecordingPrinter;
using testing_support::TestSession;

// The program's windows, built as main builds them.
struct Program {
    // The session gets its presenter and database drive before any window exists. The
    // configuration window is built last because it takes the main window by reference.
    Program()
    {
        session().presenter = &presenter;
        session().lookup.DatabaseDrive = "C:";
        window = std::make_unique<Mainscrn>(session(), printer);
        configuration = std::make_unique<FormConfiguration>(session(), *window);
    }
    // The configuration window refers to the main window, so it is destroyed first; resetting the
    // main window first would leave that reference dangling during the configuration window's
    // teardown.
    ~Program()
    {
        configuration.reset();
        window.reset();
    }
    Session& session() { return *ts.session; }

    // Declared first, so the application object exists before every later member is initialized
    // and before the constructor body builds the windows.
    QApplication& app = testing_support::TestApplication();
    TestSession ts{"C"};
    RecordingPrinter printer;
    RecordDisplay presenter;
    std::unique_ptr<Mainscrn> window;
    std::unique_ptr<FormConfiguration> configuration;
};

// What the updates and download windows stand on.
struct UpdatesParts {
    // Both setups take references to sockets, http and views. Those fields are declared, and so
    // constructed, before updates and transfer; reordering the fields would hand the setups
    // members not yet built.
    explicit UpdatesParts(Session& session)
        : updates(session, UpdatesSetup{sockets, http, views, QtPostedCall(), QtEventWait()}),
          transfer(session, DownloadSetup{http, views, {}, {}})
    {
    }
    platform::QtLineSocketFactory sockets;
    platform::QtHttpGetter http;
    HeadlessDownloadViews views;
    InternetUpdates updates;
    DownloadFile transfer;
};

// Finds a descendant of type T by object name anywhere in the window's tree. A missing or renamed
// control throws with its name, so the failure names the control instead of following a null
// pointer.
template <typename T>
T& Control(QWidget& window, const char* name)
{
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return *control;
}

void SetLabel(QWidget& window, const char* name, const std::string& text)
{
    Control<QLabel>(window, name).setText(platform::ToQString(text));
}

// One row per window. name labels failures through SCOPED_TRACE, open builds or fetches the window
// from a fresh Program, and runTime holds the steps in the order they run.
struct WindowCase {
    const char* name;
    // The window, shown, with its design texts.
    std::function<QWidget&(Program&)> open;
    // Each step gives controls a text or a font they get at run time; the
    // whole window is checked again after every step.
    std::vector<std::function<void(Program&, QWidget&)>> runTime;
};

// Built once on the first call and kept for the process. The lambdas hold no state, so each case
// can replay them over its own Program.
const std::vector<WindowCase>& Windows()
{
    static const std::vector<WindowCase> windows = {
        {"Mainscrn",
         [](Program& p) -> QWidget& { return *p.window; },
         {
             [](Program& p, QWidget&) {
                 // Five-digit counts on both sides give the widest hit caption, whose exact text
                 // TheHitCaptionsLongestTextHasItsBlanks pins down.
                 p.window->SetHitCaption(HitCaption(12345, 12345));
                 p.window->SetPrintedCaption("Labels ready to print:" + platform::GeneralNumberText(99999));
                 p.window->SetZoneLabels("ITU: 90", "CQ: 40", "Antarctica");
                 p.window->SetLargePhotoButton(true, true);
             },
             [](Program& p, QWidget&) {
                 p.window->SetZoneLabels("ITU: 88", "CQ: 38", "North Am.");
                 p.window->SetLargePhotoButton(false, true);
             },
             // The smallest size the window can be given.
             [](Program& p, QWidget&) {
                 // Qt holds resize to the window's minimum size, so the check sees the least size
                 // the window accepts. The events are processed first, so Form_Resize runs after
                 // the resize has been delivered.
                 p.window->resize(1, 1);
                 QApplication::processEvents();
                 p.window->Form_Resize();
             },
         }},
        {"FormConfiguration",
         [](Program& p) -> QWidget& { return *p.configuration; },
         {
             [](Program&, QWidget& window) {
                 // Four decimals and three-digit degrees, each with its direction letter.
                 SetLabel(window, "Latitude", "89.9999 S");
                 SetLabel(window, "Longitude", "179.9999 W");
             },
             [](Program&, QWidget& window) {
                 // Every month name, with the reverse option's two blanks.
                 for (unsigned month = 1; month <= 12; ++month) {
                     // Day 28 exists in every month and, being above 12, cannot be read as a
                     // month, so with the reverse option each caption keeps its true date but
                     // gains the extra blank.
                     const std::chrono::year_month_day date{std::chrono::year{2007}, std::chrono::month{month},
                                                            std::chrono::day{28}};
                     SetLabel(window, "LabelCurrentDate", CurrentDateCaption(date, true));
                     SetLabel(window, "LabelCurrentDate", CurrentDateCaption(date, false));
                 }
             },
             // The reset's display font on the font button.
             [](Program& p, QWidget&) { p.configuration->CommandReset_Click(); },
         }},
        {"FormViewFullPhoto", [](Program& p) -> QWidget& { return p.window->PhotoViewer().Viewer(); }, {}},
        {"FormLabelLayout",
         [](Program& p) -> QWidget& {
             // The session's printer is set to the recording printer before the window is built,
             // so the step below can change what that printer reports.
             p.session().printer = &p.printer;
             return *new FormLabelLayout(p.session(), p.window.get());
         },
         {
             [](Program& p, QWidget& window) {
                 // A long printer name, and a label font with a fractional size, bold and italic.
                 // ShowSettings then shows them, and the printer button is pressed with that
                 // printer in place.
                 p.printer.printer = platform::PrinterInfo{"HP LaserJet 4250 PCL 6", 7.6666, 10.3333};
                 p.session().settings.LabelFont = FontSetting{"Times New Roman", 10.5, true, true};
                 // The step receives the window that open returned, so the cast names its real
                 // type.
                 auto& form = static_cast<FormLabelLayout&>(window);
                 form.ShowSettings();
                 form.ButtonPrinter_Click();
             },
         }},
        // Both are separate windows owned by the main window here.
        {"FormEdit", [](Program& p) -> QWidget& { return *new FormEdit(p.session(), {}, p.window.get()); }, {}},
        // The copy utility's window, with a state of its own that lives as
        // long as the window.
        {"FormSarvello",
         [](Program& p) -> QWidget& {
             // The copy state is made on the heap and deleted from the window's destroyed signal,
             // so it lives exactly as long as the window that refers to it.
             auto* state = new sarvello::Sarvello(*p.ts.drives, p.ts.prompts, p.ts.exit);
             state->CopySource = "D:";
             auto* window = new sarvello::FormSarvello(*state, p.window.get());
             // destroyed is emitted from the QObject destructor, after the window's own destructor
             // has run, so the state is deleted only once the window no longer uses it.
             QObject::connect(window, &QObject::destroyed, [state]() { delete state; });
             return *window;
         },
         {
             [](Program&, QWidget& window) {
                 auto& form = static_cast<sarvello::FormSarvello&>(window);
                 form.SetSourceCaption(" (Wexonda CD-ROM found on W:) ");
                 form.SetStatus(sarvello::FreeSpaceText(4294967296.0, "W:"));
                 form.SetCopyCaption(sarvello::kCaptionCopyDatabase);
             },
             [](Program&, QWidget& window) {
                 auto& form = static_cast<sarvello::FormSarvello&>(window);
                 form.SetStatus("Copying W:\\ham0\\photos\\W\\WW0WWW-.jpg");
             },
         }},
        // The updates window over an updates object of its own, and the
        // window of one transfer with the longest texts it shows.
        {"FormInternetUpdates",
         [](Program& p) -> QWidget& {
             // Each update window gets its own UpdatesParts, freed through destroyed the same way
             // as the copy state above.
             auto* parts = new UpdatesParts(p.session());
             auto* window = new FormInternetUpdates(parts->updates, {}, p.window.get());
             QObject::connect(window, &QObject::destroyed, [parts]() { delete parts; });
             return *window;
         },
         {}},
        {"FormDownloadFile",
         [](Program& p) -> QWidget& {
             auto* parts = new UpdatesParts(p.session());
             auto* window = new FormDownloadFile(parts->transfer, p.window.get());
             QObject::connect(window, &QObject::destroyed, [parts]() { delete parts; });
             return *window;
         },
         {
             [](Program&, QWidget& window) {
                 auto& form = static_cast<FormDownloadFile&>(window);
                 // Every download label with large counts and a long elapsed time, then the window
                 // caption at its full percentage.
                 form.SetLabel(DownloadLabel::FileName, "File Name: 200711.exe");
                 form.SetLabel(DownloadLabel::Total, "Total size: 268,435,456");
                 form.SetLabel(DownloadLabel::Elapsed, "Elapsed time: 24:59:59");
                 form.SetLabel(DownloadLabel::Received, "Received: 268,435,456");
                 form.SetLabel(DownloadLabel::BytesPerSecond, "Bytes per second: 268,435,456");
                 form.SetLabel(DownloadLabel::MinutesLeft, "Approx. Minutes Left: 4473924");
                 form.SetCaption("100% - Download");
             },
         }},
        {"MapForm",
         [](Program& p) -> QWidget& {
             // The map surface outlives every window built on it.
             static auto* pictures = new MapPictures(QString(), QString());
             // Static locals are built on the first MapForm case and never freed, so the surface
             // outlives every MapForm built on it in later runs.
             static auto* surface = new QtMapSurface(*pictures);
             return *new MapForm(p.session(), *surface, MapScreenSize{19200, 14400}, {}, p.window.get());
         },
         {
             // The read-out's longest texts: three-digit degrees with
             // two-digit minutes and seconds, and the four-character grid.
             [](Program&, QWidget& window) {
                 static_cast<MapForm&>(window).LabelLatLong().setText(platform::ToQString(
                     CursorReadout(-38.5, -177.25, false)));
             },
             [](Program&, QWidget& window) {
                 // 0.9997 degrees is 59.982 minutes, and 0.982 minutes is 58.92 seconds, which the
                 // readout shows as 58. The seconds are cut, not rounded, so here the degrees stay
                 // at 89 and 179.
                 const std::string text = CursorReadout(-89.9997, -179.9997, true);
                 EXPECT_NE(text.find("89d 59' 58\" S,  179d 59' 58\" W  Grid: AA00"), std::string::npos) << text;
                 static_cast<MapForm&>(window).LabelLatLong().setText(platform::ToQString(text));
             },
         }},
        {"MapOptions",
         [](Program& p) -> QWidget& { return *new MapOptions(p.session(), MapOptions::Setup{}, p.window.get()); },
         {}},
        {"FormBrowsePhotos",
         [](Program& p) -> QWidget& { return *new FormBrowsePhotos(p.session(), p.window.get()); },
         {
             [](Program&, QWidget& window) {
                 // A six-digit photo count, with the view button enabled so its caption is also
                 // checked in the enabled state.
                 SetLabel(window, "LabelPhotos", PhotoCountCaption(100000));
                 static_cast<FormBrowsePhotos&>(window).ButtonViewPhoto().setEnabled(true);
             },
             // The smallest size it can be given grows back to its least.
             [](Program&, QWidget& window) {
                 // Qt holds the size to the window's minimum. The second round handles what the
                 // first round posted, so the check sees the size the window settles at.
                 window.resize(1, 1);
                 QApplication::processEvents();
                 QApplication::processEvents();
             },
         }},
        {"FormFieldSearch",
         [](Program& p) -> QWidget& {
             // The longest interest shows in full.
             testing_support::WriteFile(p.ts.Drive('C') / "ham0" / "interest",
                                        "---Operating\r\nDXCC DX Century Club\r\n");
             // The interest file is written before the window is constructed, so anything the
             // window reads from it at construction already holds the long entry.
             return *new FormFieldSearch(p.session(), SessionHitGrid(p.session()), {}, p.window.get());
         },
         {
             [](Program&, QWidget& window) {
                 SetLabel(window, "LabelHits", " 13000 hits found.");
                 SetLabel(window, "LabelSelected", " 99 items selected");
             },
             [](Program&, QWidget& window) {
                 // Sixteen capital W's, a wide letter in most proportional fonts, after the search
                 // text.
                 SetLabel(window, "LabelHits", "Search: " + std::string(16, 'W'));
                 Control<QPushButton>(window, "ButtonSearch").hide();
                 Control<QPushButton>(window, "ButtonStop").show();
             },
             // The smallest size it can be given grows back to its least.
             [](Program&, QWidget& window) {
                 window.resize(1, 1);
                 QApplication::processEvents();
                 QApplication::processEvents();
             },
         }},
    };
    return windows;
}

// What a button shows of its caption: "&&" is one ampersand, a single one
// marks the next letter and is not drawn.
QString ShownCaption(const QString& caption)
{
    // Walks the caption once. "&OK" shows as "OK". "A && B" shows as "A & B", since the character
    // after an ampersand is always taken literally. A trailing "&" with nothing after it stays.
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    return shown;
}

// QLabel has a wordWrap property and buttons have none, so for a button property returns an
// invalid QVariant and toBool gives false.
bool WordWraps(const QWidget& control) { return control.property("wordWrap").toBool(); }

// Fills the option the way the button's own painting would, so subElementRect sees the same text,
// icon and push-button features. The flat, default and menu features can change the contents
// rectangle a style reports.
QStyleOptionButton ButtonOption(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
        if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        if (push->menu() != nullptr) option.features |= QStyleOptionButton::HasMenu;
    }
    return option;
}

// The area the control draws its caption in, the caption as drawn, and
// whether it wraps; false for a control without a caption.
bool CaptionArea(const QWidget& control, QRect& area, QString& text)
{
    // A label draws inside its contents rectangle less its margin on every side; with margin 2, a
    // 100x20 contents rectangle leaves 96x16.
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty()) return false;
        text = label->text();
        area = label->contentsRect();
        const int margin = label->margin();
        area.adjust(margin, margin, -margin, -margin);
        int indent = label->indent();
        // QLabel's rule: a negative indent on a framed label means half the width of the font's
        // "x", and on an unframed label no indent at all.
        if (indent < 0 && label->frameWidth() > 0) {
            indent = QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('x')) / 2;
        }
        // The indent lies on one side only, so it comes off the width once.
        if (indent > 0) area.setWidth(area.width() - indent);
        return true;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        if (button->text().isEmpty()) return false;
        // Mnemonic ampersands are not drawn, so the shown text is the one measured.
        text = ShownCaption(button->text());
        const QStyleOptionButton option = ButtonOption(*button);
        const QStyle* style = button->style();
        // The contents sub-elements of check boxes and radio buttons leave out the indicator, so a
        // box only as wide as its caption has too little room. Any other kind of abstract button
        // falls back to its contents rectangle.
        if (qobject_cast<const QCheckBox*>(button) != nullptr) {
            area = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        } else if (qobject_cast<const QRadioButton*>(button) != nullptr) {
            area = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        } else if (qobject_cast<const QPushButton*>(button) != nullptr) {
            area = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        } else {
            area = button->contentsRect();
        }
        return true;
    }
    return false;
}

// The part of a control's caption area that its parents show: each cuts what
// lies past its edges, up to the window's client area (a main window's
// central widget, below its menu bar).
QRect VisiblePart(const QWidget& control, QRect area)
{
    // Each step moves the area into the parent's coordinates and cuts it to the parent's
    // rectangle. The walk stops below the window, so the window's own rectangle never cuts.
    // Worked: Below's 200x20 area moves to y 10 inside its 300x20 parent and keeps 200x10.
    const QWidget* child = &control;
    while (!child->isWindow() && child->parentWidget() != nullptr && !child->parentWidget()->isWindow()) {
        area = area.translated(child->pos()) & child->parentWidget()->rect();
        child = child->parentWidget();
    }
    return area;
}

double Luminance(const QColor& colour)
{
    // Converts an sRGB channel to linear light: 255 gives 1 and 0 gives 0, with a straight segment
    // at the dark end.
    auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights sum to 1, so a grey gives its channel's linear value: 0xC0 gives about 0.527 and
    // 0xBE about 0.515.
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Lighter over darker, each plus 0.05. Black on white gives 1.05/0.05 = 21, and equal colours
    // give 1. The two greys of the Pale label give about 0.577/0.565, roughly 1.02.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every control of the window whose caption is cut or, disabled, hard to
// read, one line each.
std::vector<std::string> CaptionProblems(QWidget& window)
{
    std::vector<std::string> problems;
    // findChildren walks the whole tree, hidden controls included. Controls without a caption are
    // dropped by CaptionArea.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        QRect area;
        QString text;
        if (!CaptionArea(*control, area, text)) continue;
        const std::string what = control->metaObject()->className() + std::string(" ") +
                                 control->objectName().toStdString() + " \"" + text.toStdString() + "\"";

        // Measured with the control's own font, so a font a step gives a control at run time is
        // part of the check.
        const QFontMetrics metrics(control->font());
        int flags = int(Qt::AlignLeft | Qt::AlignTop);
        if (WordWraps(*control)) flags |= Qt::TextWordWrap;
        // The rectangle is as wide as the caption area and as high as the text needs. Unwrapped
        // text reports its full width; wrapped text breaks at the area's width and reports the
        // height of its lines.
        const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), QWIDGETSIZE_MAX), flags, text);
        const QRect shown = VisiblePart(*control, area);
        // A shortfall in either dimension gives one line naming the control class, object name and
        // caption, with the needed and shown sizes.
        if (needed.width() > shown.width() || needed.height() > shown.height()) {
            problems.push_back(what + " needs " + std::to_string(needed.width()) + "x" +
                               std::to_string(needed.height()) + ", has " + std::to_string(shown.width()) + "x" +
                               std::to_string(shown.height()));
        }

        if (!control->isEnabled()) {
            // Push buttons draw on the button colours and every other control on the window
            // colours, both taken from the palette's disabled group.
            const bool button = qobject_cast<QPushButton*>(control) != nullptr;
            const QPalette& palette = control->palette();
            const QColor fore = palette.color(QPalette::Disabled, button ? QPalette::ButtonText : QPalette::WindowText);
            const QColor back = palette.color(QPalette::Disabled, button ? QPalette::Button : QPalette::Window);
            const double contrast = Contrast(fore, back);
            // A contrast below 4.5 to 1 counts as hard to read.
            if (contrast < 4.5) {
                problems.push_back(what + " disabled: " + fore.name().toStdString() + " on " +
                                   back.name().toStdString() + ", contrast " + std::to_string(contrast));
            }
        }
    }
    return problems;
}

// Ends each line with a newline, and gives the empty string for no lines, so EXPECT_EQ against ""
// prints every problem when it fails.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(CaptionsFitTest, TheProgramFontIsInstalled)
{
    testing_support::TestApplication();
    // Another family, substituted when this one is missing, has other widths.
    const std::string family = platform::kProgramFontFamily;
    // QFontInfo reports the family actually matched, not the one asked for, so a substituted
    // family fails here.
    EXPECT_EQ(QFontInfo(platform::DesignFont(8.25, false)).family().toStdString(), family);
    EXPECT_EQ(QFontInfo(platform::DesignFont(12, true)).family().toStdString(), family);
    EXPECT_EQ(QFontInfo(QApplication::font()).family().toStdString(), family);
}

TEST(CaptionsFitTest, TheHitCaptionsLongestTextHasItsBlanks)
{
    EXPECT_EQ(HitCaption(12345, 12345), "Hit 12345 of  12345");
}

TEST(CaptionsFitTest, EveryCaptionFitsAndDisabledCaptionsAreReadable)
{
    // Each window gets a fresh Program, so nothing a step changed carries over to the next window.
    for (const WindowCase& c : Windows()) {
        SCOPED_TRACE(c.name);
        Program program;
        QWidget& window = c.open(program);
        window.show();
        // Waits until the window is exposed, so its layout and geometry are real. A failure here
        // ends the whole test, including the remaining windows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();

        // The design texts are checked before any step. The whole window is checked again after
        // each step, numbered from 1 in the failure message.
        EXPECT_EQ(Joined(CaptionProblems(window)), "") << "design";
        for (std::size_t step = 0; step < c.runTime.size(); ++step) {
            c.runTime[step](program, window);
            QApplication::processEvents();
            EXPECT_EQ(Joined(CaptionProblems(window)), "") << "run-time step " << step + 1;
        }
        window.hide();
    }
}

// The walk itself finds what it is meant to find.
TEST(CaptionsFitTest, TheCheckFindsCutAndUnreadableCaptions)
{
    testing_support::TestApplication();
    QWidget window;
    window.resize(300, 200);
    auto* label = new QLabel(QStringLiteral("A caption far too long for its label"), &window);
    label->setObjectName(QStringLiteral("Cut"));
    label->setGeometry(0, 0, 40, 20);
    // Made only two pixels wider than its caption, so its contents rectangle, which leaves out the
    // indicator, is too narrow.
    auto* box = new QCheckBox(QStringLiteral("Wide"), &window);
    box->setObjectName(QStringLiteral("Indicator"));
    // The caption alone would fit; with the indicator it does not.
    box->setGeometry(0, 30, QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("Wide")) + 2, 20);
    auto* pale = new QLabel(QStringLiteral("Pale"), &window);
    pale->setObjectName(QStringLiteral("Pale"));
    // At 200 pixels wide the caption fits, so contrast is this label's only problem.
    pale->setGeometry(0, 60, 200, 20);
    QPalette colours = pale->palette();
    // Window is set for every colour group and the text colour only for the disabled group, which
    // is the group the check reads. The two greys give a contrast of about 1.02.
    colours.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xBE, 0xBE, 0xBE));
    pale->setPalette(colours);
    pale->setEnabled(false);
    // "&OK" is shown as "OK" in a 200x30 button, which must add no line.
    auto* fits = new QPushButton(QStringLiteral("&OK"), &window);
    fits->setGeometry(0, 90, 200, 30);
    // Wide and high enough itself, but half of it lies below its client area.
    auto* client = new QWidget(&window);
    // The label fits its own 200x20, but only its top 10 pixels lie inside this 20-pixel-high
    // parent.
    client->setGeometry(0, 180, 300, 20);
    auto* below = new QLabel(QStringLiteral("Below"), client);
    below->setObjectName(QStringLiteral("Below"));
    below->setGeometry(0, 10, 200, 20);

    const std::vector<std::string> problems = CaptionProblems(window);
    // One line each for Cut, Indicator, Pale and Below. The fitting button and the captionless
    // parent add none.
    ASSERT_EQ(problems.size(), 4u) << Joined(problems);
    EXPECT_NE(problems[0].find("Cut"), std::string::npos);
    EXPECT_NE(problems[1].find("Indicator"), std::string::npos);
    EXPECT_NE(problems[2].find("Pale"), std::string::npos);
    EXPECT_NE(problems[2].find("disabled"), std::string::npos);
    EXPECT_NE(problems[3].find("Below"), std::string::npos);
}

}  // namespace
