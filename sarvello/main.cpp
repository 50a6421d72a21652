// sarvello's entry point: the platform services, the CD search, the window
// and the event loop.
#include <QApplication>

#include <filesystem>

#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/qt/dialog_owner.h"
#include "platform/qt/qt_look.h"
#include "platform/qt/qt_prompts.h"
#include "sarvello/core/form_logic.h"
#include "sarvello/core/sarvello_state.h"
#include "sarvello/ui/form_sarvello.h"

int main(int argc, char** argv)
{
    // Qt takes its own options out of argv; the command line is what the
    // user gave.
    const std::string commandLine = sarvello::JoinCommandLine(argc, argv);
    QApplication application(argc, argv);
    platform::ApplyProgramLook(application);

    platform::DriveMap drives = platform::DriveMap::FromEnvironment(std::filesystem::current_path());
    platform::QtPrompts prompts;
    platform::ProcessExitHook exitHook;
    sarvello::Sarvello state(drives, prompts, exitHook);
    state.CommandLine = commandLine;
    exitHook.SetCleanup([&state]() { sarvello::CloseAllFiles(state); });

    state.CopySource = sarvello::FindSourceCD(state);
    sarvello::FormSarvello window(state);
    platform::DialogOwner dialogs(&window);
    prompts.SetDialogOwner(dialogs);
    window.show();
    sarvello::ShowAutoInstruction(state);
    return application.exec();
}
