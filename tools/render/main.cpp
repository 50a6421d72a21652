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
#include "platform/text.h"
#include "tools/headless/headless_startup.h"
#include "wexonda/lookup/lookup.h"
#include "wexonda/state/session.h"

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

using headless::kExitFailure;
using headless::kExitUsage;

void writeErr(std::string_view bytes)
{
    headless::WriteErr(bytes);
}

// Blanks trimmed at both ends, a-z upper-cased: the callsign box on Enter.
std::string currentCallOf(std::string_view typed)
{
    return platform::UpperCaseAscii(platform::TrimBlanks(typed));
}

// Writes one block in the layout of the usage text. The display text is preceded by its byte
// length because it may hold LF bytes of its own, and a reader takes exactly n bytes. The number
// of label lines comes from the state.
void writeBlock(const wexonda::Session& session)
{
    const std::string& text = session.display.Text();
    headless::WriteValue("DisplayText", std::to_string(text.size()));
    headless::WriteOut(text);
    headless::WriteOut("\n");
    const wexonda::LookupState& state = session.lookup;
    for (std::size_t i = 0; i < state.LabelLines.size(); ++i) {
        headless::WriteValue("LabelLines(" + std::to_string(i) + ")", state.LabelLines[i]);
    }
    headless::WriteValue("CountryName", state.CountryName);
    headless::WriteValue("CountryCode", state.CountryCode);
    headless::WriteValue("ITU", state.ITU);
    headless::WriteValue("CQ", state.CQ);
    headless::WriteValue("Continent", state.Continent);
    headless::WriteValue("cLat", state.cLat);
    headless::WriteValue("cLong", state.cLong);
    headless::WriteOut(std::string(20, '='));
    headless::WriteOut("\n");
}

int run(int argc, char** argv)
{
    // yes is the answer given to every Yes/No question; --no turns it to No.
    bool yes = true;
    int first = 1;
    // Options are read up to the first non-option. "--" ends them, so a CALL that starts with "-"
    // can follow.
    for (; first < argc; ++first) {
        std::string_view arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg == "--help") {
            headless::WriteOut(kUsage);
            return std::fflush(stdout) == 0 ? 0 : kExitFailure;
        }
        if (arg == "--no") {
            yes = false;
            continue;
        }
        // A lone "-" is not treated as an option; it ends the options and is looked up as a CALL.
        if (arg.size() > 1 && arg.front() == '-') {
            writeErr("wexonda-render: unknown option ");
            writeErr(arg);
            writeErr("\n");
            writeErr(kUsage);
            return kExitUsage;
        }
        break;
    }
    // At least one CALL is needed; a "--" with nothing after it is a usage error too.
    if (first >= argc) {
        writeErr(kUsage);
        return kExitUsage;
    }

    std::error_code error;
    // The current folder becomes the working folder for the log, the settings and the update
    // files.
    std::filesystem::path workDir = std::filesystem::current_path(error);
    if (error) {
        writeErr("wexonda-render: cannot read the current folder\n");
        return kExitUsage;
    }

    // The program object holds the session and the status view. StartUp runs once, before the
    // first lookup, as the usage text describes.
    headless::HeadlessProgram program("wexonda-render", yes, workDir);
    wexonda::Session& session = program.session;
    headless::StatusView& view = program.view;
    headless::StartUp(session);

    for (int i = first; i < argc; ++i) {
        std::string_view typed = argv[i];
        // The callsign box holds the text as typed while the lookup runs, and is cleared
        // afterwards.
        view.callInput.assign(typed);
        session.lookup.CurrentCall = currentCallOf(typed);
        // A CALL that trims to nothing skips the lookup, so its block repeats the state the
        // previous CALL left. CurrentCall is still overwritten with the empty string.
        if (!session.lookup.CurrentCall.empty()) {
            wexonda::LookupCall(session, session.lookup.CurrentCall);
            // TextHiddenCallsign is set only after a lookup has run.
            session.lookup.TextHiddenCallsign = session.lookup.CurrentCall;
        }
        view.callInput.clear();
        writeBlock(session);
    }

    // FinishOutput's result becomes the exit status, so a failure to write standard output shows
    // in it.
    return headless::FinishOutput("wexonda-render");
}

}  // namespace

int main(int argc, char** argv)
{
    return headless::RunTool("wexonda-render", run, argc, argv);
}
