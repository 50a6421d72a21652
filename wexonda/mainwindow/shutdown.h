// The one way the program ends on the user's request: Escape in the callsign
// box, the Exit button, File > Exit and closing the main window all run it.
#pragma once

namespace wexonda {

struct Session;

// Closes the open files, lets the photo viewer store its place, writes the
// configuration and the map options (ShutdownHooks) and ends the program
// through the exit hook, without a question. Does not return.
void Shutdown(Session& session);

}  // namespace wexonda
