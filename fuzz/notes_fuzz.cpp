// The notes file "notes.txt": showing a callsign's notes and saving an edit.
// After a save the callsign's notes are the edited text and every other
// callsign's notes read exactly as before. Shown notes are always what a walk
// over the whole file finds.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/text_lines.h"
#include "tests/support/notes_scan.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/notes.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;

constexpr std::string_view kHeaderMark = "-=-=>>";

std::string NotesOf(Session& session, const std::string& call)
{
    const std::string shown = session.lookup.fields[FieldCallsign];
    session.lookup.fields[FieldCallsign] = call;
    std::string text;
    PrintNotes(session, "TextNotes", text);
    session.lookup.fields[FieldCallsign] = shown;
    return text;
}

std::set<std::string> HeaderCallsigns(const std::string& file)
{
    std::set<std::string> calls;
    platform::ForEachLine(file, [&](std::string_view line) {
        if (line.starts_with(kHeaderMark)) calls.emplace(line.substr(kHeaderMark.size()));
    });
    return calls;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The file, the shown record's callsign and the edited notes text.
    const std::vector<std::string> parts = fuzzing::SplitParts(data, size, 3);
    const std::string call = fuzzing::UpTo(parts[1], "\r\n");
    // The edit box gives its lines joined by CR LF. A line that starts like a
    // header is stored with a blank in front, so that it stays a note line.
    std::string edited;
    std::string expected;
    platform::ForEachLine(parts[2], [&](std::string_view line) {
        if (!edited.empty()) {
            edited.append("\r\n");
            expected.append("\r\n");
        }
        edited.append(line);
        if (line.starts_with(kHeaderMark)) expected.push_back(' ');
        expected.append(line);
    });

    testing_support::TestSession test("C");
    Session& session = *test.session;
    session.lookup.fields[FieldCallsign] = call;
    const std::filesystem::path file = test.Work() / "notes.txt";
    if (!parts[0].empty()) fuzzing::WriteBytes(file, parts[0]);

    std::string shown;
    PrintNotes(session, "DisplayText", shown);
    FUZZ_CHECK(shown == testing_support::ScanNotes(parts[0], call, true));

    const std::set<std::string> others = HeaderCallsigns(parts[0]);
    std::vector<std::string> before;
    for (const std::string& other : others) {
        before.push_back(NotesOf(session, other));
        FUZZ_CHECK(before.back() == testing_support::ScanNotes(parts[0], other, false));
    }

    SaveNotes(session, edited, 0);
    FUZZ_CHECK(!fuzzing::HoldsEntryStartingWith(test.Work(), "notes.new"));
    std::size_t i = 0;
    for (const std::string& other : others) {
        if (other != call) FUZZ_CHECK(NotesOf(session, other) == before[i]);
        ++i;
    }
    // The callsign's notes now start with the edited text.
    const std::string mine = NotesOf(session, call);
    if (!edited.empty() && edited.find_first_not_of(' ') != std::string::npos) {
        FUZZ_CHECK(mine.starts_with(expected + "\r\n"));
    }
    return 0;
}
