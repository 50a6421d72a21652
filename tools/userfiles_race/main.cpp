// wexonda-userfiles-race: two programs on one working folder saving at once
// through the record editor's own commands, and what the files lost.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/drive_map.h"
#include "tools/headless/headless_startup.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"
#include "wexonda/windows/record_editor.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTool = "wexonda-userfiles-race";

// Printed on stderr whenever parse rejects the arguments. The counts it describes are the ones run
// computes and writes at its end.
constexpr std::string_view kUsage =
    "usage: wexonda-userfiles-race FOLDER records|notes [--count=N] [--kill=first|second]\n"
    "                              [--kill-after=K]\n"
    "\n"
    "Runs two programs at once on the working folder FOLDER/work (created empty),\n"
    "each through the record editor's Save or Delete as its buttons do, every\n"
    "question answered Yes and every text shown on stderr:\n"
    "  records  the first saves N records (N0001, ...) without notes, the second\n"
    "           deletes N records (D0001, ...) written there before the start;\n"
    "  notes    the first saves N records with notes (N0001, ...), the second N\n"
    "           records without notes (M0001, ...).\n"
    "N is 500 for records and 300 for notes unless given. With --kill, that\n"
    "program is killed (SIGKILL) once it has K commands done (default N/2).\n"
    "Each program lists the callsigns of the commands it was told succeeded in\n"
    "FOLDER/first.done and FOLDER/second.done. Then the files are checked and\n"
    "printed as name=value lines:\n"
    "  first_done, second_done  commands told to have succeeded\n"
    "  killed                   1 when the program was killed before its end\n"
    "  lines_lost               saved records missing from wexonda.usr\n"
    "  lines_back               deleted records still in wexonda.usr\n"
    "  notes_lost               saved notes blocks missing from notes.txt\n"
    "  broken_lines             lines of wexonda.usr that are not whole records\n"
    "  broken_notes             notes.txt not ending a line, or a saved block\n"
    "                           without its note line\n"
    "Exit status 0 when the run was made (whatever it lost), 2 on a usage\n"
    "error, 1 when the run could not be made.\n";

// Opens each record line of wexonda.usr, both in the lines seeded for the records scenario and in
// the check that a line read back is a whole record.
constexpr std::string_view kCallTag = "\xB5";
constexpr std::string_view kFirstNameTag = "\xBB";
// Begins a notes block line in notes.txt, followed directly by the callsign. The check expects the
// next line to equal noteOf of that callsign.
constexpr std::string_view kNoteHeader = "-=-=>>";

enum class Scenario { Records, Notes };

struct Options {
    fs::path folder;
    Scenario scenario = Scenario::Records;
    int count = 0;
    int kill = 0;  // 0 none, 1 the first program, 2 the second
    // -1 means not given; parse then replaces it with count / 2.
    int killAfter = -1;
};

// The letter followed by the number padded to four digits: callsign('N', 7) gives "N0007", and
// 12345 gives "N12345".
std::string callsign(char letter, int number)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return std::string(1, letter) + digits;
}

std::string noteOf(const std::string& call) { return "note of " + call; }

// One program on the working folder: a session of its own, as a second
// window started on the folder has.
struct Program {
    // Members are built in declaration order, so every service that session takes is complete
    // before it. The editor comes last because it works on the session and reads the wall clock
    // for its times.
    explicit Program(const fs::path& work)
        : drives("C=" + work.string(), work),
          prompts(std::string(kTool), true),
          exitHook(std::string(kTool)),
          log(work / "wexonda.log"),
          session(wexonda::Services{drives, prompts, opener, exitHook, log}),
          editor(session, [] { return std::time(nullptr); })
    {
    }

    platform::DriveMap drives;
    headless::AnsweringPrompts prompts;
    headless::IgnoringOpener opener;
    headless::ToolExitHook exitHook;
    wexonda::FileLogSink log;
    wexonda::Session session;
    wexonda::RecordEditor editor;
};

// Starts a new record, puts the callsign and the name "Ann" in boxes 0 and 2 with the given notes,
// and counts as a success only when Save reports that the editor would close.
bool save(Program& program, const std::string& call, std::string_view notes)
{
    program.editor.NewRecord();
    wexonda::EditorTexts texts;
    texts.boxes[0] = call;
    texts.boxes[2] = "Ann";
    texts.notes = notes;
    return program.editor.Save(texts).close;
}

// A success, as for save, is Delete reporting close. The reloaded texts are not looked at.
bool deleteRecord(Program& program, const std::string& call)
{
    wexonda::EditorTexts reloaded;
    return program.editor.Delete(call, reloaded).close;
}

// The body of one program: waits for the start, then runs its commands and
// lists each success in done (one write a line, so a kill leaves whole
// lines). role 1 is the first program, 2 the second.
[[noreturn]] void runProgram(const Options& options, int role, int start, const fs::path& done)
{
    // Opened and truncated before the start signal, so the list exists, empty, while the parent
    // polls it. With O_APPEND, each line lands at the end in one write.
    const int list = ::open(done.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    char go = 0;
    // Neither program holds the write end of the start pipe. Read blocks until the parent closes
    // its copy, then returns 0 (end of file) in both at once. A read interrupted with an error is
    // simply retried.
    while (::read(start, &go, 1) < 0) {
    }
    Program program(options.folder / "work");
    // Role 1 always saves N-numbered callsigns. Role 2 deletes the seeded D-numbered records in
    // the records scenario, or saves M-numbered ones without notes in the notes scenario.
    for (int i = 1; i <= options.count; ++i) {
        bool succeeded = false;
        std::string call;
        if (role == 1) {
            call = callsign('N', i);
            succeeded = save(program, call, options.scenario == Scenario::Notes ? noteOf(call) : "");
        } else if (options.scenario == Scenario::Records) {
            call = callsign('D', i);
            succeeded = deleteRecord(program, call);
        } else {
            call = callsign('M', i);
            succeeded = save(program, call, "");
        }
        // When the list could not be opened, the commands still run but nothing is listed. A
        // failed write stops the program's remaining commands.
        if (succeeded && list >= 0) {
            const std::string line = call + "\n";
            if (::write(list, line.data(), line.size()) < 0) break;
        }
    }
    ::_exit(0);
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only lines ended by a newline are taken. A partial last line is dropped, e.g. "N0001\nN00" gives
// one callsign.
std::vector<std::string> doneList(const fs::path& file)
{
    std::vector<std::string> calls;
    const std::string text = readFile(file);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        calls.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return calls;
}

// The lines of a CR LF file; broken counts an unended last line and every
// line holding a lone CR or LF.
std::vector<std::string> crlfLines(const std::string& text, int& broken)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ++broken;
            break;
        }
        std::string line = text.substr(start, end - start);
        if (line.find_first_of("\r\n") != std::string::npos) ++broken;
        lines.push_back(std::move(line));
        start = end + 2;
    }
    return lines;
}

// A record's callsign: from its second byte to its next tag.
std::string lineCall(const std::string& line)
{
    // Stops at the first byte whose unsigned value is above 181. The callsign's letters and digits
    // are all below that, so "N0001" comes out whole.
    std::size_t end = 1;
    while (end < line.size() && static_cast<unsigned char>(line[end]) <= 181) ++end;
    return line.substr(1, end - 1);
}

// The whole text must be a non-negative number: "12x", "-1" and "" are all rejected.
bool parseCount(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

std::optional<Options> parse(int argc, char** argv)
{
    if (argc < 3) return std::nullopt;
    Options options;
    options.folder = argv[1];
    const std::string_view scenario = argv[2];
    if (scenario == "records") {
        options.scenario = Scenario::Records;
        options.count = 500;
    } else if (scenario == "notes") {
        options.scenario = Scenario::Notes;
        options.count = 300;
    } else {
        return std::nullopt;
    }
    // Options may come in any order, and a later one overrides an earlier one.
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--count=")) {
            if (!parseCount(arg.substr(8), options.count)) return std::nullopt;
        } else if (arg == "--kill=first") {
            options.kill = 1;
        } else if (arg == "--kill=second") {
            options.kill = 2;
        } else if (arg.starts_with("--kill-after=")) {
            if (!parseCount(arg.substr(13), options.killAfter)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // Done after the loop so that --count is known: --count=9 alone gives a kill-after of 4.
    if (options.killAfter < 0) options.killAfter = options.count / 2;
    return options;
}

int run(int argc, char** argv)
{
    const std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) {
        headless::WriteErr(kUsage);
        return headless::kExitUsage;
    }
    const Options& options = *parsed;
    const fs::path work = options.folder / "work";
    // Any earlier run's files are removed, so both programs start on an empty working folder,
    // except for the seeded records below.
    fs::remove_all(work);
    fs::create_directories(work);
    if (options.scenario == Scenario::Records) {
        std::string lines;
        for (int i = 1; i <= options.count; ++i) {
            // One CR LF line per record that the second program will delete, D0001 to DN, each
            // with the first name "Dee".
            lines += std::string(kCallTag) + callsign('D', i) + std::string(kFirstNameTag) + "Dee\r\n";
        }
        std::ofstream(work / "wexonda.usr", std::ios::binary) << lines;
    }
    const fs::path done[2] = {options.folder / "first.done", options.folder / "second.done"};
    // Removed so that a list left by an earlier run is never read as this run's.
    for (const fs::path& file : done) fs::remove(file);

    int start[2];
    if (::pipe(start) != 0) return headless::kExitFailure;
    // Flushes stdio buffers before forking, so no pending output is held in both processes'
    // copies.
    std::fflush(nullptr);
    pid_t programs[2] = {-1, -1};
    for (int role = 1; role <= 2; ++role) {
        const pid_t pid = ::fork();
        if (pid < 0) return headless::kExitFailure;
        if (pid == 0) {
            ::close(start[1]);
            runProgram(options, role, start[0], done[role - 1]);
        }
        programs[role - 1] = pid;
    }
    ::close(start[0]);
    ::close(start[1]);  // both programs start now

    bool killed = false;
    if (options.kill != 0) {
        const pid_t victim = programs[options.kill - 1];
        for (;;) {
            int status = 0;
            // A program that ended before reaching K commands is reaped here and marked -1, so the
            // final wait skips it and killed stays 0.
            if (::waitpid(victim, &status, WNOHANG) == victim) {
                programs[options.kill - 1] = -1;
                break;
            }
            // Polled about every millisecond. Since each listed line is one write, the count never
            // includes half a line. The victim may still finish another command before SIGKILL
            // lands.
            if (doneList(done[options.kill - 1]).size() >= static_cast<std::size_t>(options.killAfter)) {
                ::kill(victim, SIGKILL);
                killed = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    for (pid_t pid : programs) {
        int status = 0;
        if (pid > 0) ::waitpid(pid, &status, 0);
    }

    const std::vector<std::string> first = doneList(done[0]);
    const std::vector<std::string> second = doneList(done[1]);
    int brokenLines = 0;
    std::multiset<std::string> present;
    // Every line is counted: ones crlfLines finds broken, and ones that don't start with the tag
    // or have an empty callsign. Only the lines with a callsign go into the multiset.
    for (const std::string& line : crlfLines(readFile(work / "wexonda.usr"), brokenLines)) {
        if (!line.starts_with(kCallTag) || lineCall(line).empty()) {
            ++brokenLines;
            continue;
        }
        present.insert(lineCall(line));
    }
    int linesLost = 0;
    for (const std::string& call : first) linesLost += present.count(call) == 0 ? 1 : 0;
    int linesBack = 0;
    if (options.scenario == Scenario::Records) {
        // In the records scenario, the second program's list holds deletions, so any of them still
        // present has come back.
        for (const std::string& call : second) linesBack += present.count(call) != 0 ? 1 : 0;
    } else {
        // In the notes scenario, the second program also saves, so its missing records add to
        // lines_lost.
        for (const std::string& call : second) linesLost += present.count(call) == 0 ? 1 : 0;
    }

    int brokenNotes = 0;
    int notesLost = 0;
    if (options.scenario == Scenario::Notes) {
        const std::vector<std::string> lines = crlfLines(readFile(work / "notes.txt"), brokenNotes);
        std::set<std::string> blocks;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Only blocks of the first program's N callsigns are checked. The second program saves
            // no notes.
            if (!lines[i].starts_with(kNoteHeader) || lines[i][kNoteHeader.size()] != 'N') continue;
            const std::string call = lines[i].substr(kNoteHeader.size());
            // A header counts only when the very next line is its note. A header on the last line,
            // or followed by anything else, is a broken block.
            if (i + 1 < lines.size() && lines[i + 1] == noteOf(call)) {
                blocks.insert(call);
            } else {
                ++brokenNotes;
            }
        }
        // Listed saves whose notes block is missing or broken.
        for (const std::string& call : first) notesLost += blocks.count(call) == 0 ? 1 : 0;
    }

    headless::WriteValue("first_done", std::to_string(first.size()));
    headless::WriteValue("second_done", std::to_string(second.size()));
    headless::WriteValue("killed", killed ? "1" : "0");
    headless::WriteValue("lines_lost", std::to_string(linesLost));
    headless::WriteValue("lines_back", std::to_string(linesBack));
    headless::WriteValue("notes_lost", std::to_string(notesLost));
    headless::WriteValue("broken_lines", std::to_string(brokenLines));
    headless::WriteValue("broken_notes", std::to_string(brokenNotes));
    return headless::FinishOutput(kTool);
}

}  // namespace

int main(int argc, char** argv) { return headless::RunTool(kTool, run, argc, argv); }
