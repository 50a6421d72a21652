// wexonda-render: looks callsigns up headless, through the real lookup and
// record display, and writes what the main window would show as raw bytes.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp1252.h"
#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/opener.h"
#include "platform/prompts.h"
#include "platform/text.h"
#include "wexonda/lookup/country.h"
#include "wexonda/lookup/drive_search.h"
#include "wexonda/lookup/log.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/mainwindow/configuration.h"
#include "wexonda/state/picture_view.h"
#include "wexonda/state/session.h"
#include "wexonda/updates/update_status.h"

namespace {

constexpr std::string_view kUsage =
    "usage: wexonda-render [--no] CALL...\n"
    "\n"
    "Looks each CALL up as the main window does on Enter in its callsign box:\n"
    "blanks trimmed at both ends, letters a-z upper-cased, then the lookup; the\n"
    "box itself holds CALL as typed while the lookup runs. An empty CALL looks\n"
    "nothing up (its block shows the state as the previous one left it).\n"
    "\n"
    "The current folder is the working folder: \"wexonda.log\" there is appended\n"
    "to (never emptied), \"wexonda.usr\" and the monthly update files are read\n"
    "there. Drives come from WEXONDA_DRIVES (the usual defaults when unset).\n"
    "Before the first lookup, as the start-up does: the settings are read from\n"
    "\"wexonda.cfg\" in the working folder (defaults without one), the database\n"
    "drive is searched, the country table loaded and the update status taken\n"
    "(it lists the monthly update files present and, as at every start-up,\n"
    "deletes those older than the database's month). No online request is\n"
    "ever made: with online lookups switched on, a lookup fails as over a lost\n"
    "connection.\n"
    "\n"
    "Every Yes/No or OK/Cancel question is answered Yes (OK), or No (Cancel)\n"
    "with --no; a Retry/Cancel question is answered Cancel, and input boxes are\n"
    "cancelled. Every message, question and input prompt is written to stderr.\n"
    "\n"
    "Standard output, per CALL, raw bytes; each LF shown is the tool's own:\n"
    "  DisplayText=<n> LF           n: the display text's length in bytes\n"
    "  <the display text: n bytes> LF\n"
    "  LabelLines(0)=<line 0> LF    ... up to LabelLines(6), seven lines\n"
    "  CountryName=<value> LF       then CountryCode, ITU, CQ, Continent,\n"
    "                               cLat and cLong, one a line\n"
    "  ==================== LF      twenty \"=\": the end of the block\n"
    "Label lines and country facts are written unchanged: a value that holds\n"
    "CR or LF bytes of its own (the NO MATCH label line ends in CR LF) keeps\n"
    "them before the tool's LF.\n"
    "\n"
    "Exit status: 0 done; 1 standard output could not be written, or another\n"
    "failure; 2 usage error; 3 the program ended itself (for instance the\n"
    "drive search's question was answered Cancel).\n";

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitProgramEnded = 3;

void writeErr(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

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

// Answers every question the same way and shows every text on stderr.
class AnsweringPrompts final : public platform::Prompts {
public:
    explicit AnsweringPrompts(bool yes) : yes_(yes) {}

    void Message(std::string_view text, std::string_view title, platform::Icon) override
    {
        show("message", title, text);
    }

    platform::Answer Ask(std::string_view text, platform::Buttons buttons, std::string_view title,
                         platform::Icon) override
    {
        platform::Answer answer = yes_ ? platform::Answer::Yes : platform::Answer::No;
        switch (buttons) {
        case platform::Buttons::Ok: answer = platform::Answer::Ok; break;
        case platform::Buttons::YesNo: break;
        // Nobody can insert a disk here: a retry would ask for ever.
        case platform::Buttons::RetryCancel: answer = platform::Answer::Cancel; break;
        case platform::Buttons::OkCancel: answer = yes_ ? platform::Answer::Ok : platform::Answer::Cancel; break;
        }
        show("question " + std::string(buttonsName(buttons)) + " -> " + std::string(answerName(answer)), title,
             text);
        return answer;
    }

    std::optional<std::string> Input(std::string_view prompt, std::string_view title, std::string_view,
                                     bool masked) override
    {
        show(masked ? "masked input -> cancelled" : "input -> cancelled", title, prompt);
        return std::nullopt;
    }

private:
    static void show(std::string_view kind, std::string_view title, std::string_view text)
    {
        writeErr("wexonda-render: [");
        writeErr(kind);
        writeErr("] ");
        writeErr(title);
        writeErr(": ");
        writeErr(text);
        writeErr("\n");
    }

    bool yes_;
};

class IgnoringOpener final : public platform::Opener {
public:
    void OpenUrl(std::string_view) override {}
    void OpenFile(const std::filesystem::path&) override {}
};

class RenderExitHook final : public platform::ExitHook {
public:
    [[noreturn]] void EndProgram(int code) override
    {
        writeErr("wexonda-render: the program ended itself (code " + std::to_string(code) + ")\n");
        std::fflush(stdout);
        std::exit(kExitProgramEnded);
    }
};

// The main window's controls: keeps the status line and the callsign box.
class RenderView final : public wexonda::LookupView {
public:
    void SetStatusText(std::string_view text) override { statusText.assign(text); }
    void SetStatusColour(std::uint32_t colour) override { statusColour = colour; }
    std::string CallInputText() const override { return callInput; }

    std::string callInput;  // `CallInput` as typed
    std::string statusText;
    std::uint32_t statusColour = wexonda::kColourWhite;
};

// A picture box that takes every picture and shows none.
class AcceptingBox final : public wexonda::PictureBox {
public:
    bool Load(const std::filesystem::path&) override { return true; }
    void SetPlace(double, double, double width, double height) override { size_ = {width, height}; }
    void SetSize(double width, double height) override { size_ = {width, height}; }
    wexonda::PictureSize Size() const override { return size_; }

private:
    wexonda::PictureSize size_;
};

class AcceptingPictures final : public wexonda::PictureView {
public:
    wexonda::PictureBox& Flag() override { return flag_; }
    wexonda::PictureBox& Map() override { return map_; }
    wexonda::PictureBox& Photo() override { return photo_; }

private:
    AcceptingBox flag_;
    AcceptingBox map_;
    AcceptingBox photo_;
};

class RecordingWorldMap final : public wexonda::WorldMapPort {
public:
    void UpdateMap(std::string& latitude, std::string& longitude, std::string& label) override
    {
        destinations.push_back(latitude + "|" + longitude + "|" + label);
    }

    std::vector<std::string> destinations;
};

// What the start-up does before the first lookup, without emptying the log.
void startUp(wexonda::Session& session)
{
    // The settings and the account from "wexonda.cfg" in the working folder
    // (defaults without one). The windows' hooks are left empty: nothing here
    // has a place on a screen or a colour to show.
    wexonda::WriteLog(session, "ReadConfiguration");
    wexonda::ReadConfiguration(session, wexonda::ConfigurationHooks{});
    wexonda::WriteLog(session, "Finished ReadConfiguration");

    wexonda::FindCD(session);
    wexonda::WriteLog(session, "LoadCountrys");
    wexonda::LoadCountrys(session);

    // UpdateFiles: the monthly update files present in the working folder.
    wexonda::WriteLog(session, "AuditSuppFiles");
    wexonda::AuditSuppFiles(session, [] {});
}

// Blanks trimmed at both ends, a-z upper-cased: the callsign box on Enter.
std::string currentCallOf(std::string_view typed)
{
    return platform::UpperCaseAscii(platform::TrimBlanks(typed));
}

void writeOut(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void writeValue(std::string_view name, std::string_view value)
{
    writeOut(name);
    writeOut("=");
    writeOut(value);
    writeOut("\n");
}

void writeBlock(const wexonda::Session& session)
{
    const std::string& text = session.display.Text();
    writeValue("DisplayText", std::to_string(text.size()));
    writeOut(text);
    writeOut("\n");
    const wexonda::LookupState& state = session.lookup;
    for (std::size_t i = 0; i < state.LabelLines.size(); ++i) {
        writeValue("LabelLines(" + std::to_string(i) + ")", state.LabelLines[i]);
    }
    writeValue("CountryName", state.CountryName);
    writeValue("CountryCode", state.CountryCode);
    writeValue("ITU", state.ITU);
    writeValue("CQ", state.CQ);
    writeValue("Continent", state.Continent);
    writeValue("cLat", state.cLat);
    writeValue("cLong", state.cLong);
    writeOut(std::string(20, '='));
    writeOut("\n");
}

int run(int argc, char** argv)
{
    bool yes = true;
    int first = 1;
    for (; first < argc; ++first) {
        std::string_view arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg == "--help") {
            writeOut(kUsage);
            return std::fflush(stdout) == 0 ? 0 : kExitFailure;
        }
        if (arg == "--no") {
            yes = false;
            continue;
        }
        if (arg.size() > 1 && arg.front() == '-') {
            writeErr("wexonda-render: unknown option ");
            writeErr(arg);
            writeErr("\n");
            writeErr(kUsage);
            return kExitUsage;
        }
        break;
    }
    if (first >= argc) {
        writeErr(kUsage);
        return kExitUsage;
    }

    std::error_code error;
    std::filesystem::path workDir = std::filesystem::current_path(error);
    if (error) {
        writeErr("wexonda-render: cannot read the current folder\n");
        return kExitUsage;
    }

    platform::DriveMap drives = platform::DriveMap::FromEnvironment(workDir);
    AnsweringPrompts prompts(yes);
    IgnoringOpener opener;
    RenderExitHook exitHook;
    wexonda::FileLogSink log(workDir / "wexonda.log");
    wexonda::Session session(wexonda::Services{drives, prompts, opener, exitHook, log});

    RenderView view;
    AcceptingPictures pictures;
    RecordingWorldMap worldMap;
    wexonda::RecordDisplay presenter;
    session.view = &view;
    session.pictures = &pictures;
    session.worldMap = &worldMap;
    session.presenter = &presenter;
    session.http = nullptr;

    startUp(session);

    for (int i = first; i < argc; ++i) {
        std::string_view typed = argv[i];
        view.callInput.assign(typed);
        session.lookup.CurrentCall = currentCallOf(typed);
        if (!session.lookup.CurrentCall.empty()) {
            wexonda::LookupCall(session, session.lookup.CurrentCall);
            session.lookup.TextHiddenCallsign = session.lookup.CurrentCall;
        }
        view.callInput.clear();
        writeBlock(session);
    }

    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        writeErr("wexonda-render: cannot write standard output\n");
        return kExitFailure;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        writeErr("wexonda-render: ");
        writeErr(e.what());
        writeErr("\n");
        return kExitFailure;
    }
}
