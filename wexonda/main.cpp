// wexonda's entry point: the platform services, the session, the record
// display, the windows and the start-up sequence, then the event loop.
#include <QApplication>
#include <QByteArray>
#include <QFile>

#include <ctime>
#include <filesystem>

#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/qt/dialog_owner.h"
#include "platform/protected_store.h"
#include "platform/qt/qt_http_getter.h"
#include "platform/qt/qt_look.h"
#include "platform/qt/qt_opener.h"
#include "platform/qt/qt_printer_port.h"
#include "platform/qt/qt_prompts.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/mainwindow/startup.h"
#include "wexonda/mainwindow/ui/form_configuration.h"
#include "wexonda/mainwindow/ui/mainscrn.h"
#include "wexonda/mainwindow/ui/program_windows.h"
#include "wexonda/mainwindow/ui/termination_requests.h"
#include "wexonda/state/session.h"
#include "wexonda/state/site_settings.h"
#include "wexonda/worldmap/ui/map_pictures.h"
#include "wexonda/worldmap/ui/qt_map_surface.h"
#include "wexonda/worldmap/world_map.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::ApplyProgramLook(application);

    const std::filesystem::path workDir = std::filesystem::current_path();
    const std::filesystem::path programFolder(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());

    platform::DriveMap drives = platform::DriveMap::FromEnvironment(workDir);
    platform::QtPrompts prompts;
    platform::QtOpener opener;
    platform::ProcessExitHook exitHook;
    wexonda::FileLogSink log(workDir / "wexonda.log");
    platform::QtHttpGetter http;
    platform::QtPrinterPort printer;

    wexonda::Session session(wexonda::Services{drives, prompts, opener, exitHook, log});
    session.site = wexonda::ReadSiteSettings(programFolder / "wexonda-site.cfg");
    session.http = &http;
    session.printer = &printer;
    session.main.ProgramFolder = programFolder.string();
    exitHook.SetCleanup([&session]() {
        session.lookup.dataSlot.Close();
        session.lookup.indexSlot.Close();
        session.fieldSearch.CloseFiles();
    });

    wexonda::RecordDisplay presenter;
    session.presenter = &presenter;

    // Every lookup moves the world map, whether its window is shown or not.
    wexonda::MapPictures mapPictures;
    wexonda::QtMapSurface mapSurface(mapPictures);
    wexonda::WorldMap worldMap(session, mapSurface);
    session.worldMap = &worldMap;

    wexonda::Mainscrn window(session, printer);
    // Boxes and print dialogs open over the same window, by one rule.
    platform::DialogOwner dialogs(&window);
    prompts.SetDialogOwner(dialogs);
    printer.SetDialogOwner(dialogs);
    // Loaded before the configuration is read, and never unloaded.
    wexonda::FormConfiguration configuration(session, window);
    wexonda::ProgramWindows windows(session, window, configuration, platform::ProtectedStore());
    windows.SetWorldMap(worldMap, mapSurface, mapPictures);
    // SIGTERM and the end of the desktop session run the same shutdown as
    // the program's own exits.
    wexonda::TerminationRequests termination([&windows]() { windows.EndOnRequest(); });

    wexonda::StartupSequence(session, std::time(nullptr));
    return application.exec();
}
