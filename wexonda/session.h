// The system's process-wide state: one Session, created in main and passed
// by reference. Each part is owned by the subsystem that owns its state.
#pragma once

#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/http_getter.h"
#include "platform/opener.h"
#include "platform/prompts.h"
#include "wexonda/lookup/log.h"
#include "wexonda/lookup/lookup_state.h"
#include "wexonda/lookup/picture_view.h"
#include "wexonda/mainwindow/account.h"
#include "wexonda/mainwindow/main_state.h"
#include "wexonda/mainwindow/settings.h"
#include "wexonda/mainwindow/site_settings.h"
#include "wexonda/updates/update_state.h"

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
    UpdateState updates;
    DisplayText display;  // the main window's `DisplayText`
    MainState main;

    // Set by the program (the windows) or by tests; the defaults do nothing.
    platform::HttpGetter* http = nullptr;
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
