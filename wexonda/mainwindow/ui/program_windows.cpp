// The windows' share of the start-up and the shutdown, and the window access.
#include "wexonda/mainwindow/ui/program_windows.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "platform/qt/qt_line_socket.h"
#include "wexonda/mainwindow/shutdown.h"
#include "wexonda/mainwindow/startup.h"
#include "wexonda/mainwindow/startup_tip.h"
#include "wexonda/mainwindow/ui/form_configuration.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/state/session.h"
#include "wexonda/updates/internet_updates.h"
#include "wexonda/updates/ui/form_download_file.h"
#include "wexonda/updates/ui/form_internet_updates.h"
#include "wexonda/updates/ui/qt_event_loop.h"
#include "wexonda/windows/label_export.h"
#include "wexonda/windows/label_printing.h"
#include "wexonda/windows/photo_viewer_layout.h"
#include "wexonda/windows/ui/form_browse_photos.h"
#include "wexonda/windows/ui/form_edit.h"
#include "wexonda/windows/ui/form_label_layout.h"
#include "wexonda/windows/ui/form_view_full_photo.h"

namespace wexonda {

ScreenSize CurrentScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect area = screen->geometry();
    return ScreenSize{PixelsToTwips(area.width()), PixelsToTwips(area.height())};
}

ProgramWindows::ProgramWindows(Session& session, Mainscrn& mainscrn, FormConfiguration& configuration,
                               platform::ProtectedStore passwordStore)
    : session_(session),
      mainscrn_(mainscrn),
      configuration_(configuration),
      passwordStore_(std::move(passwordStore)),
      previousWindows_(session.main.windows)
{
    session_.main.windows = this;

    StartupHooks& startup = session_.main.startup;
    startup.ReadConfiguration = [this]() { readConfiguration(); };
    startup.LoadWindows = [this]() {
        if (!labelLayout_) labelLayout_ = std::make_unique<FormLabelLayout>(session_);
        // The photo viewer is loaded with the main window; this only loads it
        // again if something closed it since. The label-layout, map-options
        // and field-search windows join here when they exist.
        mainscrn_.PhotoViewer().Viewer();
    };
    startup.CheckDrive = [this]() { CheckDatabaseDrive(session_, [this]() { mainscrn_.EnableMenuDownload(); }); };
    startup.ShowStartupTip = [this]() {
        ShowStartupTip(session_);
        // Cancel in the tip clears the check box.
        configuration_.ShowSettings();
    };

    ShutdownHooks& shutdown = session_.main.shutdown;
    shutdown.SendPrintJob = [this]() { SendOpenPrintJob(session_); };
    shutdown.WriteConfiguration = [this]() {
        // An archive being unpacked is finished before the program ends.
        if (updates_) updates_->WaitForInstall();
        writeConfiguration();
    };
    // CloseFiles and SaveMapOptions stay as they are: the lookup's data and
    // index files are closed by the shutdown itself, the field search's own
    // file joins CloseFiles with that window, and "mapoptions.cfg" joins
    // SaveMapOptions with the map options window.
}

ProgramWindows::~ProgramWindows()
{
    delete updatesForm_.data();
    updates_.reset();
    delete editor_.data();
    delete browser_.data();
    StartupHooks& startup = session_.main.startup;
    startup.ReadConfiguration = nullptr;
    startup.LoadWindows = nullptr;
    startup.CheckDrive = nullptr;
    startup.ShowStartupTip = nullptr;
    session_.main.shutdown.WriteConfiguration = nullptr;
    session_.main.shutdown.SendPrintJob = nullptr;
    session_.main.windows = previousWindows_;
}

void ProgramWindows::ShowConfiguration()
{
    configuration_.show();
    configuration_.raise();
    configuration_.activateWindow();
}

void ProgramWindows::RefreshDriveBox() { configuration_.RefreshDriveBox(); }

void ProgramWindows::ShowLabelLayout()
{
    if (!labelLayout_) labelLayout_ = std::make_unique<FormLabelLayout>(session_);
    labelLayout_->show();
    labelLayout_->raise();
    labelLayout_->activateWindow();
}

void ProgramWindows::Print() { PrintButton_Click(session_); }
void ProgramWindows::PrintToFile() { MenuPrintToFile_Click(session_); }
void ProgramWindows::PrintToTabDelimitedFile() { MenuPrintToTabDelimitedFile_Click(session_); }
void ProgramWindows::PrintSearchResults() { MenuPrintSearchResults_Click(session_); }
void ProgramWindows::EjectPage() { wexonda::EjectPage(session_); }
void ProgramWindows::SkipLabels() { MenuSkipLabels_Click(session_); }

void ProgramWindows::ShowInternetUpdates()
{
    // The program sets the one HTTP client at start; without it there is no download.
    if (session_.http == nullptr) return;
    if (!updates_) {
        updateSockets_ = std::make_unique<platform::QtLineSocketFactory>();
        downloadWindows_ = std::make_unique<DownloadWindows>();
        UpdatesSetup setup{*updateSockets_, *session_.http, *downloadWindows_, QtPostedCall(), QtEventWait()};
        setup.enableMenuDownload = [this]() { mainscrn_.EnableMenuDownload(); };
        updates_ = std::make_unique<InternetUpdates>(session_, std::move(setup));
    }
    if (!updatesForm_) {
        auto* form = new FormInternetUpdates(*updates_, {});
        form->setAttribute(Qt::WA_DeleteOnClose);
        updatesForm_ = form;
    }
    updatesForm_->show();
    updatesForm_->raise();
    updatesForm_->activateWindow();
}

void ProgramWindows::ShowRecordEditor()
{
    if (editor_.isNull()) {
        editor_ = new FormEdit(session_);
        editor_->setAttribute(Qt::WA_DeleteOnClose);
    }
    editor_->show();
    editor_->raise();
    editor_->activateWindow();
}

void ProgramWindows::ShowPhotoBrowser()
{
    if (browser_.isNull()) {
        browser_ = new FormBrowsePhotos(session_);
        browser_->setAttribute(Qt::WA_DeleteOnClose);
    }
    browser_->ShowBrowser();
}

ConfigurationHooks ProgramWindows::Hooks()
{
    ConfigurationHooks hooks;
    hooks.screen = CurrentScreenSize();
    // The reader centres the main window in the settings; ApplyPlace then
    // moves it. 2, the field-search window, joins with that window.
    hooks.mainWindowSize = ScreenSize{PixelsToTwips(mainscrn_.width()), PixelsToTwips(mainscrn_.height())};
    hooks.CenterForm = [](int) {};
    hooks.ChangeBackColor = [this](std::uint32_t colour) { return mainscrn_.ChangeBackColor(colour); };
    hooks.ChangeForeColor = [this](std::uint32_t colour) { return mainscrn_.ChangeForeColor(colour); };
    hooks.ShowCurrentDate = [this]() { configuration_.ShowCurrentDate(); };
    hooks.passwordStore = passwordStore_;
    return hooks;
}

void ProgramWindows::readConfiguration()
{
    ReadConfiguration(session_, Hooks());
    configurationRead_ = true;

    // What was read reaches the windows: the main window's place and size,
    // the record display's and the callsign box's colours, the menu's
    // online-lookups tick, and every control of the configuration window.
    const Settings& settings = session_.settings;
    mainscrn_.ApplyPlace(settings);
    mainscrn_.SetDisplayTextBackColor(settings.PictureDisplayTextBack);
    mainscrn_.SetDisplayTextForeColor(settings.PictureDisplayTextFore);
    mainscrn_.SetCallInputBackColor(settings.PictureCallInputBack);
    mainscrn_.SetCallInputForeColor(settings.PictureCallInputFore);
    mainscrn_.SetOnlineLookupsTicked(settings.MenuOnlineLookups);
    configuration_.ShowSettings();
}

void ProgramWindows::writeConfiguration()
{
    // The photo viewer has stored its place by now (the shutdown unloads it
    // first); the main window's goes into the settings here.
    mainscrn_.StorePlace(session_.settings);
    WriteConfiguration(session_, Hooks());
}

void ProgramWindows::EndOnRequest()
{
    if (!configurationRead_) {
        session_.services.exit.EndProgram(0);
        return;
    }
    Shutdown(session_);
}

}  // namespace wexonda
