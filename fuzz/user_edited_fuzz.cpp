// The user-edited records file "wexonda.usr": the search, the delete question
// and the removal. Nothing changes without a Yes; a removal takes out exactly
// the lines of that callsign and keeps every other line as it was, in its
// order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/cp1252.h"
#include "platform/text_lines.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/overlays.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;

// A line's callsign as the file defines it: from the second byte up to the
// first byte above 181.
std::string_view LineCallsign(std::string_view line)
{
    if (line.size() < 2) return {};
    std::string_view rest = line.substr(1);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (static_cast<unsigned char>(rest[i]) > kFirstTag) return rest.substr(0, i);
    }
    return rest;
}

bool HoldsCallsign(std::string_view line, std::string_view call)
{
    const std::string_view callsign = LineCallsign(line);
    return !callsign.empty() && callsign == call;
}

std::vector<std::string_view> Lines(std::string_view file)
{
    std::vector<std::string_view> lines;
    platform::ForEachLine(file, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

// Checks what a removal of call's lines from before left: the lines of after
// are lines of before in their order, none of them holds call, and every
// line of before that after lacks holds it. A file without a line of call
// stays byte for byte; a rewritten one ends each line with CR LF.
void CheckRemoval(const std::string& before, const std::string& after, std::string_view call)
{
    const std::vector<std::string_view> was = Lines(before);
    if (std::none_of(was.begin(), was.end(), [&](std::string_view line) { return HoldsCallsign(line, call); })) {
        FUZZ_CHECK(after == before);
        return;
    }
    std::size_t next = 0;  // the first line of before not yet matched
    for (std::string_view line : Lines(after)) {
        FUZZ_CHECK(!HoldsCallsign(line, call));
        // A line of before passed over was removed: it must hold call.
        for (; next < was.size() && was[next] != line; ++next) FUZZ_CHECK(HoldsCallsign(was[next], call));
        FUZZ_CHECK(next < was.size());
        ++next;
    }
    for (; next < was.size(); ++next) FUZZ_CHECK(HoldsCallsign(was[next], call));
    FUZZ_CHECK(after.empty() || after.ends_with("\r\n"));
    for (std::size_t lf = after.find('\n'); lf != std::string::npos; lf = after.find('\n', lf + 1)) {
        FUZZ_CHECK(lf > 0 && after[lf - 1] == '\r');
    }
}

void CheckFields(const Fields& fields)
{
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) FUZZ_CHECK(!fuzzing::HasTagByte(fields[tag]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The file, the callsign, the answers to the questions and the current
    // record's process date.
    const std::vector<std::string> parts = fuzzing::SplitParts(data, size, 4);
    const std::string& before = parts[0];
    const std::string call = fuzzing::UpTo(parts[1], "\r\n");

    testing_support::TestSession test("C");
    Session& session = *test.session;
    const std::filesystem::path file = test.Work() / "wexonda.usr";
    fuzzing::WriteBytes(file, before);
    // The shown record's date, a value of a parsed record: no tag byte.
    std::string date = fuzzing::UpTo(parts[3], "\r\n");
    std::erase_if(date, [](char c) { return static_cast<unsigned char>(c) >= kFirstTag; });
    session.lookup.fields[FieldProcessDate] = date;
    test.prompts.answers = fuzzing::AnswersFrom(parts[2]);
    test.prompts.defaultAnswer = platform::Answer::No;

    SearchUserEdited(session, call);
    CheckFields(session.lookup.fields);
    const std::size_t asked = test.prompts.shown.size();
    bool saidYes = false;
    for (std::size_t i = 0; i < asked && i < parts[2].size(); ++i) {
        if (static_cast<unsigned char>(parts[2][i]) & 1) saidYes = true;
    }
    FUZZ_CHECK(asked <= 1);
    const std::string after = fuzzing::ReadBytes(file);
    if (!saidYes) {
        FUZZ_CHECK(after == before);
    } else {
        // A Yes removes the lines of the callsign searched for, and the
        // record stays as it was.
        CheckRemoval(before, after, platform::UpperCaseAscii(call));
        FUZZ_CHECK(!session.lookup.FromUserEdited);
    }

    // The removal on its own, as the record editor's delete runs it.
    DeleteUserRecord(session, call);
    CheckRemoval(after, fuzzing::ReadBytes(file), call);
    FUZZ_CHECK(!fuzzing::HoldsEntryStartingWith(test.Work(), "wexonda.out"));

    // A line handed over by the search, applied with a No: the file stays.
    test.prompts.answers.clear();
    const std::string kept = fuzzing::ReadBytes(file);
    ApplyUserRecord(session, parts[1]);
    CheckFields(session.lookup.fields);
    FUZZ_CHECK(fuzzing::ReadBytes(file) == kept);
    return 0;
}
