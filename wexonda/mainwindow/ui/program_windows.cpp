// The windows' share of the start-up and the shutdown, and the window access.
#include "wexonda/mainwindow/ui/program_windows.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "platform/qt/qt_line_socket.h"
#include "wexonda/fieldsearch/session_hits.h"
#include "wexonda/fieldsearch/ui/form_field_search.h"
#include "wexonda/fieldsearch/ui/hit_grid_view.h"
#include "wexonda/mainwindow/hit_opening.h"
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
#include "wexonda/worldmap/head_dist_chart.h"
#include "wexonda/worldmap/ui/map_form.h"
#include "wexonda/worldmap/ui/map_options.h"
#include "wexonda/worldmap/ui/map_pictures.h"
#include "wexonda/worldmap/ui/map_print.h"
#include "wexonda/worldmap/world_map.h"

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
    SessionHitGrid(session_);
    mainscrn_.HitStepped = [this]() {
        if (fieldSearch_) fieldSearch_->Grid().ShowCurrentRow();
    };

    StartupHooks& startup = session_.main.startup;
    startup.ReadConfiguration = [this]() { readConfiguration(); };
    startup.LoadWindows = [this]() {
        if (!labelLayout_) labelLayout_ = std::make_unique<FormLabelLayout>(session_);
        // The photo viewer is loaded with the main window; this only loads it
        // again if something closed it since. The label-layout, map-options
        // and field-search windows join here when they exist.
        mainscrn_.PhotoViewer().Viewer();
        loadMapOptions();
        // Last: after the map options are read.
        loadFieldSearch();
    };
    session_.map.loadWindow = [this]() { loadMapForm(); };
    startup.CheckDrive = [this]() { CheckDatabaseDrive(session_, [this]() { mainscrn_.EnableMenuDownload(); }); };
    startup.ShowStartupTip = [this]() {
        ShowStartupTip(session_);
        // Cancel in the tip clears the check box.
        configuration_.ShowSettings();
    };

    ShutdownHooks& shutdown = session_.main.shutdown;
    // A map window never loaded is not created for this: its place is the
    // one its load would take.
    shutdown.SaveMapOptions = [this]() {
        SaveMapOptions(session_, session_.services.drives.WorkDir() / "mapoptions.cfg", mapScreen());
    };
    shutdown.SendPrintJob = [this]() { SendOpenPrintJob(session_); };
    shutdown.CloseFiles = [this]() { session_.fieldSearch.CloseFiles(); };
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
    delete fieldSearch_.data();
    mainscrn_.HitStepped = nullptr;
    StartupHooks& startup = session_.main.startup;
    startup.ReadConfiguration = nullptr;
    startup.LoadWindows = nullptr;
    startup.CheckDrive = nullptr;
    startup.ShowStartupTip = nullptr;
    session_.main.shutdown.WriteConfiguration = nullptr;
    session_.main.shutdown.SendPrintJob = nullptr;
    session_.main.shutdown.CloseFiles = nullptr;
    session_.main.shutdown.SaveMapOptions = nullptr;
    session_.map.loadWindow = nullptr;
    mapForm_.reset();
    mapOptions_.reset();
    session_.main.windows = previousWindows_;
}

void ProgramWindows::SetWorldMap(WorldMap& map, QtMapSurface& surface, MapPictures& pictures)
{
    worldMap_ = &map;
    mapSurface_ = &surface;
    mapPictures_ = &pictures;
}

void ProgramWindows::ToggleWorldMap()
{
    if (worldMap_ == nullptr) return;
    worldMap_->EnsureLoaded();
    if (mapForm_) mapForm_->Toggle();
}

void ProgramWindows::loadMapForm()
{
    if (mapForm_ || mapSurface_ == nullptr) return;
    MapForm::Commands commands;
    commands.showOptions = [this]() { ShowMapOptions(); };
    commands.print = [this]() {
        PrintWorldMap(session_, *mapSurface_);
        if (mapOptions_) mapOptions_->ShowOptions();
    };
    commands.chart = [this]() { MenuViewHeadDistChart_Click(session_, LocalNow, session_.services.drives.WorkDir()); };
    mapForm_ = std::make_unique<MapForm>(session_, *mapSurface_, mapScreen(), std::move(commands));
}

void ProgramWindows::loadMapOptions()
{
    if (!mapOptions_) {
        MapOptions::Setup setup;
        setup.file = session_.services.drives.WorkDir() / "mapoptions.cfg";
        setup.screen = []() { return mapScreen(); };
        setup.loadMap = [this]() {
            if (worldMap_ != nullptr) worldMap_->EnsureLoaded();
        };
        if (mapPictures_ != nullptr) setup.background = mapPictures_->Picture(MapPicture::Base);
        mapOptions_ = std::make_unique<MapOptions>(session_, std::move(setup));
    }
    mapOptions_->LoadConfiguration();
}

void ProgramWindows::ShowMapOptions()
{
    if (!mapOptions_) loadMapOptions();
    mapOptions_->ShowOptions();
    mapOptions_->show();
    mapOptions_->raise();
    mapOptions_->activateWindow();
}

MapScreenSize ProgramWindows::mapScreen()
{
    const ScreenSize screen = CurrentScreenSize();
    return MapScreenSize{static_cast<int>(screen.width), static_cast<int>(screen.height)};
}

void ProgramWindows::ShowConfiguration()
{
    configuration_.show();
    configuration_.raise();
    configuration_.activateWindow();
}

void ProgramWindows::ShowFieldSearch()
{
    loadFieldSearch();
    fieldSearch_->show();
    fieldSearch_->raise();
    fieldSearch_->activateWindow();
}

FormFieldSearch* ProgramWindows::FieldSearch() { return fieldSearch_.data(); }

void ProgramWindows::loadFieldSearch()
{
    if (fieldSearch_) return;
    HitOpeners openers;
    openers.back = [this]() { OpenHitFromBack(session_); };
    openers.openCurrent = [this]() { return OpenCurrentHit(session_); };
    auto* form = new FormFieldSearch(session_, SessionHitGrid(session_), std::move(openers));
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->unloaded = [this]() { fieldSearchUnloaded_ = true; };
    fieldSearch_ = form;
    fieldSearchUnloaded_ = false;
    if (configurationRead_) form->ApplyPlace(session_.settings);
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
void ProgramWindows::PrintSearchResults()
{
    // Both windows' menus come here. A search yielding to events still
    // appends rows: a run over them now would print a part of the result.
    if (session_.fieldSearch.running) return;
    MenuPrintSearchResults_Click(session_);
    // The run leaves the last row current: the grid shows it.
    if (fieldSearch_) fieldSearch_->Grid().ShowCurrentRow();
}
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
    hooks.CenterForm = [this](int which) {
        if (which != 2) return;
        loadFieldSearch();
        fieldSearch_->CenterForm(session_.settings);
    };
    hooks.LoadFieldSearch = [this]() { loadFieldSearch(); };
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
    if (fieldSearch_) fieldSearch_->ApplyPlace(settings);
}

void ProgramWindows::writeConfiguration()
{
    // The photo viewer has stored its place by now (the shutdown unloads it
    // first); the main window's goes into the settings here.
    mainscrn_.StorePlace(session_.settings);
    if (fieldSearch_) {
        fieldSearch_->StorePlace(session_.settings);
    } else if (fieldSearchUnloaded_) {
        // Loading it again here would run the interest list's drive
        // search, which could end the program before the file is written.
        Settings& s = session_.settings;
        s.TopField = 0;
        s.LeftField = 0;
        s.WidthField = 0;
        s.HeightField = 0;
    }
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
