// The main window's Edit and File menu commands open the record editor and
// the photo browser: one window each, the editor on the record shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QWidget>

#include <memory>

#include "platform/protected_store.h"
#include "tests/support/qt_application.h"
#include "tests/support/recording_printer.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/mainwindow/commands.h"
#include "wexonda/mainwindow/ui/form_configuration.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/mainwindow/ui/program_windows.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/ui/form_browse_photos.h"
#include "wexonda/windows/ui/form_edit.h"

namespace {

using namespace wexonda;

// Collects only top-level widgets that are of type T and visible. A window that exists but is
// hidden, like a browser after Exit, does not count.
template <typename T>
std::vector<T*> Shown()
{
    std::vector<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(widget); window != nullptr && window->isVisible()) found.push_back(window);
    }
    return found;
}

void Settle()
{
    QApplication::processEvents();
    // Delivers the deferred deletes posted by delete-on-close windows, so a closed editor is
    // really gone before the next count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds the main window, its configuration form and the program windows on one test session. The
// database drive is set to C:, which is where the photo list is read from.
struct Program {
    Program()
    {
        testing_support::QtTestApplication();
        S().presenter = &presenter;
        S().lookup.DatabaseDrive = "C:";
        window = std::make_unique<Mainscrn>(S(), printer);
        configuration = std::make_unique<FormConfiguration>(S(), *window);
        windows = std::make_unique<ProgramWindows>(S(), *window, *configuration,
                                                   platform::ProtectedStore(ts.dir.Path() / "keys"));
    }
    // ProgramWindows is built with references to the configuration form and the main window, so it
    // is destroyed first and the main window last. Settle then delivers their deferred deletes
    // before the next test starts.
    ~Program()
    {
        windows.reset();
        configuration.reset();
        window.reset();
        Settle();
    }
    Session& S() { return *ts.session; }

    testing_support::TestSession ts{"C"};
    testing_support::RecordingPrinter printer;
    RecordDisplay presenter;
    std::unique_ptr<Mainscrn> window;
    std::unique_ptr<FormConfiguration> configuration;
    std::unique_ptr<ProgramWindows> windows;
};

TEST(EditorBrowserOpenersTest, EditRecordOpensOneEditorOnTheRecordShown)
{
    Program p;
    p.S().lookup.fields[FieldCallsign] = "W1AW";
    p.S().lookup.fields[FieldRecordType] = "I";
    MenuEditRecord_Click(p.S());
    // The second click must reuse the editor the first one opened; the assertion below expects
    // exactly one editor.
    MenuEditRecord_Click(p.S());
    Settle();
    ASSERT_EQ(Shown<FormEdit>().size(), 1u);
    EXPECT_EQ(Shown<FormEdit>()[0]->Box(0).text(), "W1AW");

    // Closed, it is gone; Add New opens a fresh one on the empty record.
    Shown<FormEdit>()[0]->close();
    // Without this the closed editor would still be a live object and could still be found as a
    // top-level widget.
    Settle();
    EXPECT_TRUE(Shown<FormEdit>().empty());
    MenuAddNew_Click(p.S());
    Settle();
    ASSERT_EQ(Shown<FormEdit>().size(), 1u);
    EXPECT_EQ(Shown<FormEdit>()[0]->Box(0).text(), "");
}

TEST(EditorBrowserOpenersTest, BrowsePhotosOpensOneBrowserThatExitOnlyHides)
{
    Program p;
    // The list sits in ham0/photos on drive C, the database drive set in Program.
    testing_support::WriteFile(p.ts.Drive('C') / "ham0" / "photos" / "photos.txt", "W1AW\r\nK1ABC\r\n");
    MenuBrowsePhotos_Click(p.S());
    Settle();
    ASSERT_EQ(Shown<FormBrowsePhotos>().size(), 1u);
    FormBrowsePhotos* browser = Shown<FormBrowsePhotos>()[0];
    browser->SelectRow(1);
    // Exit only hides the browser. So the next menu click must show the same object, with row 1
    // still selected and no prompt raised.
    browser->ButtonExit_Click();
    EXPECT_TRUE(Shown<FormBrowsePhotos>().empty());

    MenuBrowsePhotos_Click(p.S());
    Settle();
    ASSERT_EQ(Shown<FormBrowsePhotos>().size(), 1u);
    EXPECT_EQ(Shown<FormBrowsePhotos>()[0], browser);
    EXPECT_EQ(browser->SelectedRow(), 1);
    EXPECT_TRUE(p.ts.prompts.shown.empty());
}

}  // namespace
