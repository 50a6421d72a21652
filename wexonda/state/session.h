// The system's process-wide state: one Session, created in main and passed
// by reference. Each part is owned by the subsystem that owns its state.
#pragma once

#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/http_getter.h"
#include "platform/opener.h"
#include "platform/printer_port.h"
#include "platform/prompts.h"
#include "wexonda/state/account.h"
#include "wexonda/state/field_search_state.h"
#include "wexonda/state/log_sink.h"
#include "wexonda/state/lookup_state.h"
#include "wexonda/state/main_state.h"
#include "wexonda/state/map_state.h"
#include "wexonda/state/picture_view.h"
#include "wexonda/state/printing_state.h"
#include "wexonda/state/settings.h"
#include "wexonda/state/site_settings.h"
#include "wexonda/state/update_state.h"

namespace wexonda {

// The platform services the core calls on.
struct Services {
    platform::DriveMap& drives;
    platform::Prompts& prompts;
    platform::Opener& opener;
    platform::ExitHook& exit;
    LogSink& log;
};

struct Session {
    explicit Session(Services s) : services(s) {}

    Services services;
    Settings settings;
    SiteSettings site;
    Account account;
    LookupState lookup;
    FieldSearchState fieldSearch;
    UpdateState updates;
    DisplayText display;  // the main window's `DisplayText`
    MainState main;
    PrintingState printing;
    MapState map;

    // Set by the program (the windows) or by tests; the defaults do nothing.
    platform::HttpGetter* http = nullptr;
    platform::PrinterPort* printer = nullptr;  // nullptr: no printer
    LookupView* view = &nullView;
    RecordPresenter* presenter = &nullPresenter;
    WorldMapPort* worldMap = &nullWorldMap;
    PictureView* pictures = &nullPictures;

private:
    PictureView nullPictures;
    LookupView nullView;
    RecordPresenter nullPresenter;
    WorldMapPort nullWorldMap;
};

}  // namespace wexonda
