// The start-up sequence: the log, the version texts, the shared records, the
// configuration, the drive search, the auxiliary windows, the country table,
// the record area's empty state, the drive checks and the window shown.
// Later steps join through StartupHooks (main_state.h).
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace wexonda {

struct Session;

// Runs once, before the event loop; now is the time the log is started with.
void StartupSequence(Session& session, std::time_t now);

// The checks on the found drive, after the record area is emptied: the
// hard-disk copy against the drive's database, the drive in use, a newer
// program on the drive, the flag, map and photo folders, the update status
// (enableMenuDownload runs for every due month) and the online-lookups note.
// A check that fails is passed over without a message. No installer is ever
// started: a newer program on the drive is named in a message that asks the
// user to install it, and the start-up goes on.
void CheckDatabaseDrive(Session& session, const std::function<void()>& enableMenuDownload);

// "6.1" from a kernel release text such as "6.1.0-18-amd64": the major and
// minor numbers in plain decimal; "0.0" when the text starts otherwise.
std::string KernelVersionText(std::string_view release);
// The running kernel's major.minor.
std::string WindowsVersionText();
// The program's major.minor version.
std::string ProgramVersionText();

}  // namespace wexonda
