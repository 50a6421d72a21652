// The shutdown sequence.
#include "wexonda/mainwindow/shutdown.h"

#include <exception>
#include <functional>

#include "wexonda/base/log.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

// A step that fails is logged and passed over: the program ends regardless.
void runStep(Session& session, const char* name, const std::function<void()>& step)
{
    if (!step) return;
    try {
        step();
    } catch (const std::exception& error) {
        WriteLog(session, std::string(name) + " failed: " + error.what());
    }
}

}  // namespace

void Shutdown(Session& session)
{
    session.lookup.dataSlot.Close();
    session.lookup.indexSlot.Close();
    session.fieldSearch.CloseFiles();
    const ShutdownHooks& hooks = session.main.shutdown;
    runStep(session, "CloseFiles", hooks.CloseFiles);
    runStep(session, "SendPrintJob", hooks.SendPrintJob);
    // The viewer stores its place when it is unloaded; the configuration
    // written next carries it.
    runStep(session, "Unload the photo viewer", [&session]() { session.main.view->UnloadPhotoViewer(); });
    runStep(session, "WriteConfiguration", hooks.WriteConfiguration);
    runStep(session, "SaveConfiguration", hooks.SaveMapOptions);
    session.services.exit.EndProgram(0);
}

}  // namespace wexonda
