// The headless program of the dev tools and its start-up.
#include "tools/headless/headless_startup.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "wexonda/lookup/country.h"
#include "wexonda/base/drive_search.h"
#include "wexonda/mainwindow/configuration.h"
#include "wexonda/updates/update_status.h"

namespace headless {

namespace {

// Name of the button set in the question line; "?" covers any value outside the four cases.
std::string_view buttonsName(platform::Buttons buttons)
{
    switch (buttons) {
    case platform::Buttons::Ok: return "OK";
    case platform::Buttons::YesNo: return "Yes/No";
    case platform::Buttons::RetryCancel: return "Retry/Cancel";
    case platform::Buttons::OkCancel: return "OK/Cancel";
    }
    return "?";
}

std::string_view answerName(platform::Answer answer)
{
    switch (answer) {
    case platform::Answer::Ok: return "OK";
    case platform::Answer::Yes: return "Yes";
    case platform::Answer::No: return "No";
    case platform::Answer::Retry: return "Retry";
    case platform::Answer::Cancel: return "Cancel";
    }
    return "?";
}

}  // namespace

// Writes the view's bytes as they are, embedded zero bytes included, with nothing added.
void WriteErr(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void WriteOut(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void WriteValue(std::string_view name, std::string_view value)
{
    WriteOut(name);
    WriteOut("=");
    WriteOut(value);
    WriteOut("\n");
}

// ferror also catches a failure in an earlier WriteOut whose result was never checked, so every
// write failure surfaces here.
int FinishOutput(std::string_view tool)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        WriteErr(std::string(tool) + ": cannot write standard output\n");
        return kExitFailure;
    }
    return 0;
}

// Only std::exception is caught; run's own return value passes through unchanged.
int RunTool(std::string_view tool, int (*run)(int, char**), int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        WriteErr(std::string(tool) + ": " + e.what() + "\n");
        return kExitFailure;
    }
}

void AnsweringPrompts::Message(std::string_view text, std::string_view title, platform::Icon)
{
    show("message", title, text);
}

platform::Answer AnsweringPrompts::Ask(std::string_view text, platform::Buttons buttons, std::string_view title,
                                       platform::Icon)
{
    // The default serves Yes/No; the other sets override it: Ok always OK, Retry/Cancel always
    // Cancel, OK/Cancel following yes_. With --no a Yes/No question gets No.
    platform::Answer answer = yes_ ? platform::Answer::Yes : platform::Answer::No;
    switch (buttons) {
    case platform::Buttons::Ok: answer = platform::Answer::Ok; break;
    case platform::Buttons::YesNo: break;
    // Nobody can insert a disk here: a retry would ask for ever.
    case platform::Buttons::RetryCancel: answer = platform::Answer::Cancel; break;
    case platform::Buttons::OkCancel: answer = yes_ ? platform::Answer::Ok : platform::Answer::Cancel; break;
    }
    // The line carries the answer given, for instance "[question Yes/No -> No]".
    show("question " + std::string(buttonsName(buttons)) + " -> " + std::string(answerName(answer)), title, text);
    return answer;
}

std::optional<std::string> AnsweringPrompts::Input(std::string_view prompt, std::string_view title,
                                                   std::string_view, bool masked)
{
    // The default text is ignored and nullopt returned, as for a cancelled box.
    show(masked ? "masked input -> cancelled" : "input -> cancelled", title, prompt);
    return std::nullopt;
}

void AnsweringPrompts::show(std::string_view kind, std::string_view title, std::string_view text) const
{
    WriteErr(tool_);
    WriteErr(": [");
    WriteErr(kind);
    WriteErr("] ");
    WriteErr(title);
    WriteErr(": ");
    WriteErr(text);
    WriteErr("\n");
}

// Flushes stdout so lines already written are kept, then exits with 3 whatever code the program
// gave; that code appears only on stderr.
void ToolExitHook::EndProgram(int code)
{
    WriteErr(tool_ + ": the program ended itself (code " + std::to_string(code) + ")\n");
    std::fflush(stdout);
    std::exit(kExitProgramEnded);
}

// Members are built in header order, so drives, prompts, opener, exitHook and log all exist before
// Services takes them. view, pictures, worldMap and presenter come after session and are attached
// by address only in the body.
HeadlessProgram::HeadlessProgram(std::string tool, bool yes, const std::filesystem::path& workDir)
    : drives(platform::DriveMap::FromEnvironment(workDir)),
      prompts(tool, yes),
      exitHook(tool),
      log(workDir / "wexonda.log"),
      session(wexonda::Services{drives, prompts, opener, exitHook, log})
{
    session.view = &view;
    session.pictures = &pictures;
    session.worldMap = &worldMap;
    session.presenter = &presenter;
    session.http = nullptr;
}

// Runs the steps in the start-up's order, writing a log line naming each step before it runs.
void StartUp(wexonda::Session& session)
{
    // The windows' hooks are left empty: nothing here has a place on a
    // screen or a colour to show.
    wexonda::WriteLog(session, "ReadConfiguration");
    wexonda::ReadConfiguration(session, wexonda::ConfigurationHooks{});
    wexonda::WriteLog(session, "Finished ReadConfiguration");

    wexonda::FindCD(session);
    wexonda::WriteLog(session, "LoadCountrys");
    wexonda::LoadCountrys(session);

    // UpdateFiles: the monthly update files present in the working folder.
    wexonda::WriteLog(session, "AuditSuppFiles");
    // The callback passed does nothing.
    wexonda::AuditSuppFiles(session, [] {});
}

}  // namespace headless
