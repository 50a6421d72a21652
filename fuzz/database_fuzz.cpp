// The database pair and the monthly update pairs through the index search and
// the record read, and the file slot's positioned reads: a record found
// starts with its callsign, lies within its read window of the data file and
// ends with the 181 of the next record; a read returns the file's own bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/exit_hook.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/database_files.h"
#include "wexonda/lookup/overlays.h"
#include "wexonda/base/scramble.h"
#include "wexonda/state/file_slot.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;

// The slot's reads at a few offsets from the input agree with the file.
void CheckSlotReads(const FileSlot& slot, const std::string& file, std::string_view offsets)
{
    FUZZ_CHECK(slot.IsOpen() && slot.Size() == file.size());
    std::vector<char> buffer(kRecordWindow + 2);
    for (std::size_t i = 0; i + 2 <= offsets.size() && i < 16; i += 2) {
        const std::uint64_t offset = static_cast<unsigned char>(offsets[i]) * 37u % (file.size() + 2);
        const std::size_t want = static_cast<unsigned char>(offsets[i + 1]) * 33u % buffer.size();
        const std::size_t got = slot.ReadAt(offset, buffer.data(), want);
        const std::size_t expected =
            offset >= file.size() ? 0 : std::min<std::uint64_t>(want, file.size() - offset);
        FUZZ_CHECK(got == expected);
        FUZZ_CHECK(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got),
                              file.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(offset, file.size()))));
    }
}

// A record read at position for call: "" or the callsign, the rest of the
// record and a 181, taken from the plain window of the data file.
void CheckRecord(const std::string& record, const std::string& plain, std::int64_t position, const std::string& call)
{
    if (record.empty()) return;
    FUZZ_CHECK(position >= 1 && static_cast<std::uint64_t>(position) <= plain.size());
    FUZZ_CHECK(record.starts_with(call));
    FUZZ_CHECK(record.back() == kRecordStart);
    FUZZ_CHECK(record.size() <= kRecordWindow + 1);
    const std::string_view body(record.data(), record.size() - 1);
    FUZZ_CHECK(body.find(kRecordStart) == std::string_view::npos);
    // The body is read from the window, never from beyond it.
    const std::string_view window = std::string_view(plain).substr(static_cast<std::size_t>(position - 1), kRecordWindow);
    FUZZ_CHECK(window.find(body) != std::string_view::npos);
}

std::string Plain(std::string bytes, bool scrambled)
{
    if (scrambled) ScrambleBytes(bytes.data(), bytes.size(), 1);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The index, the data file, the callsign and the slot-read offsets.
    const std::vector<std::string> parts = fuzzing::SplitParts(data, size, 4);
    const std::string& index = parts[0];
    const std::string& dataFile = parts[1];
    const std::string call = fuzzing::UpTo(parts[2], "\r\n");

    testing_support::TestSession test("C");
    Session& session = *test.session;
    LookupState& state = session.lookup;
    state.DatabaseDrive = "C:";
    fuzzing::WriteBytes(test.Drive('C') / "ham0" / "wexonda.idx", index);
    fuzzing::WriteBytes(test.Drive('C') / "ham0" / "wexonda.dat", dataFile);
    try {
        OpenFiles(session);
    } catch (const platform::ProgramEnded&) {
        return 0;
    }
    // A slot of its own over the data file, apart from what the lookup
    // keeps in memory.
    {
        FileSlot slot;
        FUZZ_CHECK(slot.Open(test.Drive('C') / "ham0" / "wexonda.dat"));
        CheckSlotReads(slot, dataFile, parts[3]);
    }

    if (state.dataSlot.IsOpen() && state.indexSlot.IsOpen()) {
        CheckSlotReads(state.dataSlot, dataFile, parts[3]);
        CheckSlotReads(state.indexSlot, index, parts[3].substr(std::min<std::size_t>(parts[3].size(), 16)));
        const IndexHit hit = SearchIndex(session, call);
        FUZZ_CHECK(hit.position >= 0);
        FUZZ_CHECK(hit.position > 0 || !hit.listed);
        if (hit.position > 0) {
            const std::string record = ReadRecordAt(session, hit, call);
            CheckRecord(record, Plain(dataFile, state.ScrambledData), hit.position, call);
            // Whether the window's start is read first never changes the record.
            FUZZ_CHECK(ReadRecordAt(session, IndexHit{hit.position, !hit.listed}, call) == record);
        }
    }

    // The same bytes as a monthly update pair, which is always scrambled.
    fuzzing::WriteBytes(test.Work() / "200701.IDX", index);
    fuzzing::WriteBytes(test.Work() / "200701.DAT", dataFile);
    if (OpenSuppFiles(session, "200701")) {
        FUZZ_CHECK(state.ScrambledData);
        const IndexHit hit = SearchIndex(session, call);
        if (hit.position > 0) CheckRecord(ReadRecordAt(session, hit, call), Plain(dataFile, true), hit.position, call);
    }
    LookupSuppCall(session, call, "200701");
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) FUZZ_CHECK(!fuzzing::HasTagByte(state.fields[tag]));
    return 0;
}
