// The main window subsystem's share of the process-wide state: the version
// texts, the run's flags, the hit list, the ports to the windows, and the
// hooks through which later steps join the start-up and the shutdown.
#pragma once

#include <functional>
#include <string>

#include "wexonda/state/hit_list.h"
#include "wexonda/state/main_window_ports.h"

namespace wexonda {

// Steps of the start-up that other subsystems provide; an empty hook is
// skipped. They run in this order.
struct StartupHooks {
    // Loads the configuration window and reads "wexonda.cfg" into the
    // settings, between the "ReadConfiguration" log lines.
    std::function<void()> ReadConfiguration;
    // After the drive search: loads FormLabelLayout, MapOptions and
    // FormFieldSearch and reads the map options.
    std::function<void()> LoadWindows;
    // After the record area's empty state: the database and program checks
    // on the found drive, the picture folder checks, the update status and
    // the online-lookups note. Failures there are skipped silently.
    std::function<void()> CheckDrive;
    // Shows a start-up tip; runs only when Settings::CheckTips is 1.
    std::function<void()> ShowStartupTip;
};

// Steps of the shutdown that other subsystems provide; an empty hook is
// skipped, a failing one does not stop the program from ending.
struct ShutdownHooks {
    // Rewrites "wexonda.cfg" (the photo viewer has stored its place by then).
    std::function<void()> WriteConfiguration;
    // Rewrites "mapoptions.cfg".
    std::function<void()> SaveMapOptions;
    // Closes the files other subsystems hold open (the field search's slot).
    std::function<void()> CloseFiles;
    // Sends a print job that is still open, so that no label is lost.
    std::function<void()> SendPrintJob;
};

struct MainState {
    MainState() = default;
    MainState(const MainState&) = delete;
    MainState& operator=(const MainState&) = delete;

    std::string WindowsVersion;  // "6.1": the kernel's major.minor
    std::string ProgramVersion;  // "1.0": major.minor
    // The folder that holds the program file.
    std::string ProgramFolder;
    // The field-search note has been shown this run.
    bool NoteShown = false;
    // The File menu's print mode: "Print All Information" ticked instead of
    // "Print Mailing Label".
    bool PrintAllInformation = false;

    StartupHooks startup;
    ShutdownHooks shutdown;

    // Set by the windows or by tests; the defaults do nothing.
    HitList* hits = &noHits_;
    MainView* view = &noView_;
    MainWindowAccess* windows = &noWindows_;

private:
    HitList noHits_;
    MainView noView_;
    MainWindowAccess noWindows_;
};

}  // namespace wexonda
