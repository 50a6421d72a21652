// The Qt message and input boxes belong to the window that asks: the map,
// field-search and editor windows keep their place in front of the main
// window while a box of theirs is open and after it closes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "platform/drive_map.h"
#include "platform/qt/dialog_owner.h"
#include "platform/qt/qt_prompts.h"
#include "tests/mainwindow/ui/test_application.h"
#include "tests/support/fakes.h"
#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"
#include "wexonda/fieldsearch/session_hits.h"
#include "wexonda/fieldsearch/ui/form_field_search.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/ui/form_edit.h"
#include "wexonda/worldmap/ui/map_form.h"
#include "wexonda/worldmap/ui/map_pictures.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"

namespace {

using namespace wexonda;

// What the open box showed of itself; the box is closed by its first button.
struct BoxSeen {
    QPointer<QWidget> parent;
    QString kind;
};

// Waits for the next modal box and closes it; gives up after about five
// seconds so a missing box fails the test instead of hanging.
void closeNextBox(BoxSeen& seen)
{
    auto* timer = new QTimer(qApp);
    auto attempts = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, attempts, &seen]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen = {box->parentWidget(), QStringLiteral("message")};
            box->button(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok)
                ->click();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            seen = {input->parentWidget(), QStringLiteral("input")};
            input->setTextValue(QStringLiteral("K1ABC"));
            input->accept();
        } else if (++*attempts <= 500) {
            return;
        } else {
            ADD_FAILURE() << "no box appeared";
            if (modal != nullptr) modal->close();
        }
        timer->stop();
        timer->deleteLater();
    });
    timer->start(10);
}

class PromptParentTest : public ::testing::Test {
protected:
    PromptParentTest()
    {
        testing_support::TestApplication();
        // The field search reads its interests when it opens.
        testing_support::WriteFile(dir.Path() / "C" / "ham0" / "interest", "---Operating\r\nDXCC DX Century Club\r\n");
        session.presenter = &presenter;
        session.lookup.DatabaseDrive = "C:";
        main = std::make_unique<Mainscrn>(session, printer);
        dialogs = std::make_unique<platform::DialogOwner>(main.get());
        prompts.SetDialogOwner(*dialogs);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    ~PromptParentTest() override { main.reset(); }

    // Opens a window, closing whatever it says while it opens without a
    // database: that is not what these tests look at.
    static std::unique_ptr<QWidget> openQuietly(const std::function<QWidget*()>& open)
    {
        QTimer dismiss;
        QObject::connect(&dismiss, &QTimer::timeout, []() {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
        });
        dismiss.start(10);
        std::unique_ptr<QWidget> window(open());
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }

    // Brings window to the front as the user's click would.
    static void activate(QWidget& window)
    {
        window.show();
        window.raise();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    testing_support::TempDir dir;
    platform::DriveMap drives{"C=" + (dir.Path() / "C").string(), dir.Path()};
    platform::QtPrompts prompts;
    testing_support::FakeOpener opener;
    testing_support::FakeExitHook exit;
    testing_support::MemoryLogSink log;
    Session session{Services{drives, prompts, opener, exit, log}};
    RecordDisplay presenter;
    testing_support::RecordingPrinter printer;
    std::unique_ptr<Mainscrn> main;
    std::unique_ptr<platform::DialogOwner> dialogs;
};

TEST_F(PromptParentTest, TheAskingWindowOwnsTheBoxAndStaysInFront)
{
    MapPictures pictures{QString(), QString()};
    QtMapSurface surface{pictures};
    struct Window {
        const char* name;
        std::function<QWidget*()> open;
    };
    const Window windows[] = {
        {"MapForm", [&]() -> QWidget* { return new MapForm(session, surface, MapScreenSize{19200, 14400}, {}); }},
        {"FormFieldSearch",
         [&]() -> QWidget* { return new FormFieldSearch(session, SessionHitGrid(session), {}); }},
        {"FormEdit", [&]() -> QWidget* { return new FormEdit(session); }},
    };
    const std::function<void()> asks[] = {
        [&]() { prompts.Message("You did not enter anything to search for.", "Wexonda", platform::Icon::None); },
        [&]() { prompts.Ask("Delete?", platform::Buttons::YesNo, "Wexonda", platform::Icon::Question); },
        [&]() { prompts.Input("Callsign:", "Wexonda", "", false); },
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<QWidget> window = openQuietly(w.open);
        activate(*window);
        for (std::size_t i = 0; i < std::size(asks); ++i) {
            SCOPED_TRACE(i);
            BoxSeen seen;
            closeNextBox(seen);
            asks[i]();
            QApplication::processEvents();
            EXPECT_EQ(seen.parent, window.get()) << seen.kind.toStdString();
            EXPECT_EQ(QApplication::activeWindow(), window.get());
        }
        window->hide();
    }
}

// A second box shown at once after the first (before the window manager has
// activated the asking window again) stays with the window that asked,
// while that window is still shown.
TEST_F(PromptParentTest, ABoxRightAfterABoxStaysWithTheAskingWindow)
{
    struct Case {
        const char* name;
        bool closedBetween;
    } cases[] = {
        {"asking window still shown", false},
        {"asking window closed after the first box", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> search =
            openQuietly([&]() -> QWidget* { return new FormFieldSearch(session, SessionHitGrid(session), {}); });
        activate(*search);
        BoxSeen first;
        closeNextBox(first);
        prompts.Ask("This will print up to  5 U.S. records from your Field search.  Are you sure you want to do "
                    "this?",
                    platform::Buttons::YesNo, "Wexonda", platform::Icon::None);
        if (c.closedBetween) search->hide();
        BoxSeen second;
        closeNextBox(second);
        prompts.Message("Print cancelled", "Wexonda", platform::Icon::None);
        QWidget* const expected = c.closedBetween ? static_cast<QWidget*>(main.get()) : search.get();
        QApplication::processEvents();
        EXPECT_EQ(first.parent, search.get());
        EXPECT_EQ(second.parent, expected);
        EXPECT_EQ(QApplication::activeWindow(), expected);
    }
}

TEST_F(PromptParentTest, WithoutAnActiveWindowTheMainWindowOwnsTheBox)
{
    activate(*main);
    main->hide();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    BoxSeen seen;
    closeNextBox(seen);
    prompts.Message("Could not find database on C:", "Wexonda", platform::Icon::None);
    EXPECT_EQ(seen.parent, main.get());
}

}  // namespace
