// The program's windows joined to the session: the windows the core reaches
// through MainWindowAccess, and what they add to the start-up (reading the
// configuration into them, the drive checks, the tip) and to the shutdown
// (their places, then the configuration written).
#pragma once

#include <QPointer>

#include <memory>

#include "platform/protected_store.h"
#include "wexonda/mainwindow/configuration.h"
#include "wexonda/state/main_window_ports.h"

namespace platform {
class LineSocketFactory;
}

namespace wexonda {

struct Session;
class FormBrowsePhotos;
class FormConfiguration;
class FormLabelLayout;
class FormEdit;
class FormFieldSearch;
class Mainscrn;
class InternetUpdates;
class FormInternetUpdates;
class DownloadWindows;
class MapForm;
class MapOptions;
class MapPictures;
class QtMapSurface;
class WorldMap;
struct MapScreenSize;

// The primary screen's size in twips (15 to the pixel).
ScreenSize CurrentScreenSize();

class ProgramWindows final : public MainWindowAccess {
public:
    // Attaches itself as the session's window access and fills the start-up
    // and shutdown hooks; destruction restores what was there before.
    // passwordStore keeps the account password's key.
    ProgramWindows(Session& session, Mainscrn& mainscrn, FormConfiguration& configuration,
                   platform::ProtectedStore passwordStore);
    ~ProgramWindows() override;
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    void ShowConfiguration() override;
    // Loaded at start-up; after File > Exit loaded again, without hits.
    void ShowFieldSearch() override;
    // Null until loaded and after File > Exit.
    FormFieldSearch* FieldSearch();
    void RefreshDriveBox() override;
    void ShowLabelLayout() override;
    void Print() override;
    void PrintToFile() override;
    void PrintToTabDelimitedFile() override;
    void PrintSearchResults() override;
    void EjectPage() override;
    void SkipLabels() override;

    // Loaded hidden at start-up and never unloaded; null until then.
    FormLabelLayout* LabelLayout() { return labelLayout_.get(); }
    void ShowInternetUpdates() override;
    void ShowRecordEditor() override;
    void ShowPhotoBrowser() override;
    void ToggleWorldMap() override;

    // The world map the program draws on; without it the map window and its
    // toggle do nothing (the map options still load and save).
    void SetWorldMap(WorldMap& map, QtMapSurface& surface, MapPictures& pictures);
    // Options > Configuration of the map window, not modal.
    void ShowMapOptions();
    // Null until loaded: the map window on first use, the options at start-up.
    MapForm* MapWindow() { return mapForm_.get(); }
    MapOptions* MapOptionsWindow() { return mapOptions_.get(); }

    // What the configuration reader and writer get from the windows.
    ConfigurationHooks Hooks();

    // A request from outside to end (the desktop session ends, SIGTERM):
    // the one shutdown. Until the configuration has been read the program
    // ends without writing, so that an interrupted start cannot replace the
    // user's settings with the defaults.
    void EndOnRequest();

private:
    void readConfiguration();
    void writeConfiguration();
    // Loads FormFieldSearch hidden, once; its place from the settings.
    void loadFieldSearch();
    void loadMapForm();
    void loadMapOptions();
    static MapScreenSize mapScreen();

    Session& session_;
    Mainscrn& mainscrn_;
    FormConfiguration& configuration_;
    platform::ProtectedStore passwordStore_;
    MainWindowAccess* previousWindows_;
    bool configurationRead_ = false;
    std::unique_ptr<FormLabelLayout> labelLayout_;
    // Each destroys itself when closed, which clears its pointer here.
    QPointer<FormEdit> editor_;
    QPointer<FormBrowsePhotos> browser_;
    WorldMap* worldMap_ = nullptr;
    QtMapSurface* mapSurface_ = nullptr;
    MapPictures* mapPictures_ = nullptr;
    std::unique_ptr<MapForm> mapForm_;
    std::unique_ptr<MapOptions> mapOptions_;
    QPointer<FormFieldSearch> fieldSearch_;
    // File > Exit unloaded it: the configuration takes the design place.
    bool fieldSearchUnloaded_ = false;
    // The update dialogue and its run outlive the updates window.
    std::unique_ptr<platform::LineSocketFactory> updateSockets_;
    std::unique_ptr<DownloadWindows> downloadWindows_;
    std::unique_ptr<InternetUpdates> updates_;
    QPointer<FormInternetUpdates> updatesForm_;
};

}  // namespace wexonda
