// wexonda-fieldsearch: runs one field search headless, through the real query
// building, Search command and search driver, and writes what the window
// would show as raw bytes.
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/headless/headless_startup.h"
#include "wexonda/fieldsearch/field_search.h"
#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/fieldsearch/query.h"
#include "wexonda/fieldsearch/search_host.h"
#include "wexonda/state/session.h"

namespace {

constexpr std::string_view kTool = "wexonda-fieldsearch";

// Printed to stdout by --help and to stderr after each usage error; its output block must match
// what writeResult writes, field for field.
constexpr std::string_view kUsage =
    "usage: wexonda-fieldsearch [--no] [INPUT=VALUE]... [ListInterests=CODE]...\n"
    "\n"
    "Runs the field-search window's Search command once: its two refusals, then\n"
    "the search over the query the inputs give. INPUT is one of InputCallsign,\n"
    "InputClass, InputMVCode, InputName, InputStreet, InputCountry, InputCity,\n"
    "InputState, InputPostal, InputCounty, InputGridSquare, InputQSLMgr and\n"
    "InputIOTA, VALUE its text as typed (a later one replaces an earlier one).\n"
    "ListInterests=CODE selects the interest whose 4-character code is CODE\n"
    "(repeatable).\n"
    "\n"
    "The current folder is the working folder (\"wexonda.log\" there is appended\n"
    "to); drives come from WEXONDA_DRIVES. Before the search, as the start-up\n"
    "does: the settings from \"wexonda.cfg\" there (defaults without one), the\n"
    "drive search, the country table, the update status, then the interest\n"
    "list. Every Yes/No or OK/Cancel question is answered Yes (OK), or No\n"
    "(Cancel) with --no; a Retry/Cancel question is answered Cancel. Every\n"
    "message and question is written to stderr.\n"
    "\n"
    "Standard output, raw bytes; each LF shown is the tool's own:\n"
    "  Query=<n> LF                 n: the query's length in bytes\n"
    "  <the query: n bytes> LF\n"
    "  WordList=<k> LF              then the word list's k lines, each LF\n"
    "  Status=<status label> LF     the status label's text at the end\n"
    "  Rows=<r> LF                  then one line per result row: the eight\n"
    "                               visible cells joined by TAB, TAB, the\n"
    "                               hidden record text's length in bytes, \":\",\n"
    "                               its bytes, LF\n"
    "  ==================== LF      twenty \"=\": the end\n"
    "\n"
    "Exit status: 0 done (a refused search too); 1 standard output could not\n"
    "be written, or another failure; 2 usage error (also an unknown interest\n"
    "code); 3 the program ended itself (for instance the drive search's\n"
    "question was answered Cancel).\n";

using headless::kExitFailure;
using headless::kExitUsage;

// The window: keeps the status label and the word list, yields to nothing.
class ToolHost final : public wexonda::SearchHost {
public:
    // Replaces the kept text on each call, so only the status the command set last is written.
    void SetStatusText(std::string_view text) override { status.assign(text); }
    // ClearWords and AddWord together rebuild the list; writeResult writes only what is left after
    // the command.
    void ClearWords() override { words.clear(); }
    void AddWord(std::string_view line) override { words.emplace_back(line); }

    std::string status;
    std::vector<std::string> words;
};

// Maps the name before "=" to the SearchInputs field it sets, by exact, case-sensitive comparison
// with the thirteen names. Any other name gives null, which run reports as an unknown input. The
// pointers point into inputs and are valid only while it lives.
std::string* inputNamed(wexonda::SearchInputs& inputs, std::string_view name)
{
    const std::array<std::pair<std::string_view, std::string*>, 13> named{{
        {"InputCallsign", &inputs.InputCallsign},
        {"InputClass", &inputs.InputClass},
        {"InputMVCode", &inputs.InputMVCode},
        {"InputName", &inputs.InputName},
        {"InputStreet", &inputs.InputStreet},
        {"InputCountry", &inputs.InputCountry},
        {"InputCity", &inputs.InputCity},
        {"InputState", &inputs.InputState},
        {"InputPostal", &inputs.InputPostal},
        {"InputCounty", &inputs.InputCounty},
        {"InputGridSquare", &inputs.InputGridSquare},
        {"InputQSLMgr", &inputs.InputQSLMgr},
        {"InputIOTA", &inputs.InputIOTA},
    }};
    for (const auto& [inputName, value] : named) {
        if (inputName == name) return value;
    }
    return nullptr;
}

// The code an interest item carries: the four bytes before its last 213.
std::string_view interestCode(std::string_view item)
{
    // rfind takes the last byte 213, so for "xxxxABCD" followed by 213 and more text the tag sits
    // at 8 and the code is bytes 4 to 7, "ABCD". An item with no 213, or with it among its first
    // four bytes, yields an empty code, which "ListInterests=" with an empty value would match.
    const std::size_t tag = item.rfind(static_cast<char>(213));
    if (tag == std::string_view::npos || tag < 4) return {};
    return item.substr(tag - 4, 4);
}

// Writes the block the usage text describes. Row 0 of the grid is not written, so with 4 grid rows
// it prints Rows=3 and rows 1 to 3. The last column is written as length, ":" and bytes, so a
// reader can take it whole even if it holds TAB or LF.
void writeResult(std::string_view query, const ToolHost& host, const wexonda::HitGrid& grid)
{
    // The query is length-prefixed for the same reason: a reader takes exactly n bytes, then the
    // tool's own LF.
    headless::WriteValue("Query", std::to_string(query.size()));
    headless::WriteOut(query);
    headless::WriteOut("\n");
    headless::WriteValue("WordList", std::to_string(host.words.size()));
    for (const std::string& line : host.words) {
        headless::WriteOut(line);
        headless::WriteOut("\n");
    }
    headless::WriteValue("Status", host.status);
    headless::WriteValue("Rows", std::to_string(grid.Rows() - 1));
    for (int row = 1; row < grid.Rows(); ++row) {
        // Every visible column is followed by TAB, the last one included, which gives the TAB
        // before the hidden text's length.
        for (int col = 0; col < wexonda::kHitGridCols - 1; ++col) {
            headless::WriteOut(grid.Cell(row, col));
            headless::WriteOut("\t");
        }
        const std::string hidden = grid.Cell(row, wexonda::kHitGridCols - 1);
        headless::WriteOut(std::to_string(hidden.size()));
        headless::WriteOut(":");
        headless::WriteOut(hidden);
        headless::WriteOut("\n");
    }
    headless::WriteOut(std::string(20, '='));
    headless::WriteOut("\n");
}

// Writes "<tool>: <what> <arg>" and the whole usage to stderr and returns the usage status, so
// callers can return its result directly.
int usageError(std::string_view what, std::string_view arg)
{
    headless::WriteErr(std::string(kTool) + ": " + std::string(what) + " " + std::string(arg) + "\n");
    headless::WriteErr(kUsage);
    return kExitUsage;
}

int run(int argc, char** argv)
{
    // Arguments are read left to right: a "--help" before any bad argument prints the usage and
    // ends with 0, or 1 if stdout cannot be flushed, before anything starts.
    bool yes = true;
    wexonda::SearchInputs inputs;
    std::vector<std::string> codes;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            headless::WriteOut(kUsage);
            return std::fflush(stdout) == 0 ? 0 : kExitFailure;
        }
        if (arg == "--no") {
            yes = false;
            continue;
        }
        // Splits at the first "=", so "InputName=A=B" sets InputName to "A=B"; an argument with no
        // "=" is a usage error.
        const std::size_t equals = arg.find('=');
        if (equals == std::string_view::npos) return usageError("unknown argument", arg);
        const std::string_view name = arg.substr(0, equals);
        const std::string_view value = arg.substr(equals + 1);
        // Codes are only collected here, because they can be checked only once the interest list
        // is loaded after the start-up.
        if (name == "ListInterests") {
            codes.emplace_back(value);
        } else if (std::string* input = inputNamed(inputs, name)) {
            input->assign(value);
        } else {
            return usageError("unknown input", name);
        }
    }

    std::error_code error;
    const std::filesystem::path workDir = std::filesystem::current_path(error);
    if (error) {
        headless::WriteErr(std::string(kTool) + ": cannot read the current folder\n");
        // The usage status is returned here although the arguments were valid.
        return kExitUsage;
    }

    // Opens the log and the drive map in the working folder. If a start-up step ends the program,
    // ToolExitHook ends the tool with status 3 before any output block.
    headless::HeadlessProgram program(std::string(kTool), yes, workDir);
    wexonda::Session& session = program.session;
    headless::StartUp(session);
    wexonda::LoadInterests(session, inputs.ListInterests);

    // LoadInterests filled ListInterests; the selection flags are sized to match it, all
    // unselected.
    inputs.ListInterestsSelected.assign(inputs.ListInterests.size(), false);
    // Every item whose code equals a given code is selected, so a shared code selects all of them.
    // A code that matches none is a usage error even though the start-up has already run and
    // logged.
    for (const std::string& code : codes) {
        bool found = false;
        for (std::size_t i = 0; i < inputs.ListInterests.size(); ++i) {
            if (interestCode(inputs.ListInterests[i]) == code) {
                inputs.ListInterestsSelected[i] = true;
                found = true;
            }
        }
        if (!found) return usageError("no interest with the code", code);
    }

    ToolHost host;
    wexonda::HitGrid grid;
    // SearchCommand fills host and grid; the query written is rebuilt from the same inputs by
    // BuildSearch, not taken from the command.
    wexonda::SearchCommand(session, host, grid, inputs);
    writeResult(wexonda::BuildSearch(inputs), host, grid);

    // A refused search still ends here, with 0 if stdout was written whole.
    return headless::FinishOutput(kTool);
}

}  // namespace

int main(int argc, char** argv)
{
    // An exception escaping run is reported on stderr and gives status 1.
    return headless::RunTool(kTool, run, argc, argv);
}
