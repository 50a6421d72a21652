// The start-up sequence and the version texts.
#include "wexonda/mainwindow/startup.h"

#include <sys/utsname.h>

#include <string>

#include "wexonda/lookup/country.h"
#include "wexonda/lookup/drive_search.h"
#include "wexonda/lookup/log.h"
#include "wexonda/session.h"

#ifndef WEXONDA_VERSION_MAJOR
#error "WEXONDA_VERSION_MAJOR must be defined by the build"
#endif
#ifndef WEXONDA_VERSION_MINOR
#error "WEXONDA_VERSION_MINOR must be defined by the build"
#endif

namespace wexonda {

namespace {

// The leading decimal digits of text from position, without leading zeros
// beyond one; "" when none. position moves past them.
std::string leadingDigits(std::string_view text, std::size_t& position)
{
    const std::size_t start = position;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') ++position;
    std::string digits(text.substr(start, position - start));
    const std::size_t nonZero = digits.find_first_not_of('0');
    if (nonZero == std::string::npos) return digits.empty() ? digits : "0";
    return digits.substr(nonZero);
}

void runHook(const std::function<void()>& hook)
{
    if (hook) hook();
}

}  // namespace

std::string KernelVersionText(std::string_view release)
{
    std::size_t position = 0;
    const std::string major = leadingDigits(release, position);
    if (major.empty() || position >= release.size() || release[position] != '.') return "0.0";
    ++position;
    const std::string minor = leadingDigits(release, position);
    if (minor.empty()) return "0.0";
    return major + "." + minor;
}

std::string WindowsVersionText()
{
    struct utsname names {};
    if (::uname(&names) != 0) return "0.0";
    return KernelVersionText(names.release);
}

std::string ProgramVersionText()
{
    return std::to_string(WEXONDA_VERSION_MAJOR) + "." + std::to_string(WEXONDA_VERSION_MINOR);
}

void StartupSequence(Session& session, std::time_t now)
{
    MainState& main = session.main;
    LookupView& view = *session.view;
    LookupState& state = session.lookup;

    view.SetBusyPointer(true);

    StartLog(session, now);

    main.WindowsVersion = WindowsVersionText();
    WriteLog(session, "winVersion: " + main.WindowsVersion);

    state.fields.Clear();
    for (std::string& line : state.LabelLines) line.clear();

    main.ProgramVersion = ProgramVersionText();
    WriteLog(session, "ver: " + main.ProgramVersion);
    session.display.Append("Wexonda Lookup version " + main.ProgramVersion + "\r\n");
    view.SetStatusText(" ");

    WriteLog(session, "ReadConfiguration");
    runHook(main.startup.ReadConfiguration);
    WriteLog(session, "Finished ReadConfiguration");

    // Cancelling the search ends the program inside it.
    state.DatabaseDrive = FindCD(session);

    runHook(main.startup.LoadWindows);
    main.view->ProcessPendingEvents();

    WriteLog(session, "LoadCountrys");
    LoadCountrys(session);

    // The record area before the first lookup.
    view.SetPhotoVisible(false);
    session.pictures->SetLargePhotoButton(false, false);
    view.SetHitButtonsVisible(false);
    view.SetHitCaption("");
    main.view->SetPrintedCaption("");

    runHook(main.startup.CheckDrive);

    WriteLog(session, "End of Form load");
    main.view->ShowMainWindow();
    view.SetBusyPointer(false);
    if (session.settings.CheckTips == 1) runHook(main.startup.ShowStartupTip);
}

}  // namespace wexonda
