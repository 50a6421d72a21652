// The field-search word index and word file through the exact and wildcard
// word lookups and the hit-record read: no read outside either file, every
// list whole 5-byte entries with offsets that never fall, each entry bytes of
// the word file, and record texts cut before the next record, without line
// ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"
#include "wexonda/fieldsearch/field_search_files.h"
#include "wexonda/fieldsearch/search_host.h"
#include "wexonda/fieldsearch/word_lookup.h"
#include "wexonda/state/session.h"

namespace {

using namespace wexonda;

// A window that shows nothing; every tenth yield asks the scan to stop when
// the input says so.
class QuietHost final : public SearchHost {
public:
    explicit QuietHost(Session& session, bool stop) : session_(session), stop_(stop) {}
    void ProcessEvents() override
    {
        if (stop_ && ++yields_ % 10 == 0) session_.fieldSearch.stopRequested = true;
    }
    std::int64_t NowMilliseconds() const override { return clock_ += kYieldIntervalMs; }

private:
    Session& session_;
    bool stop_;
    int yields_ = 0;
    mutable std::int64_t clock_ = 0;
};

void CheckList(const std::string& hits, const std::string& wordFile)
{
    FUZZ_CHECK(hits.size() % kHitEntryBytes == 0);
    std::uint32_t last = 0;
    for (std::size_t at = 0; at < hits.size(); at += kHitEntryBytes) {
        const std::string entry = hits.substr(at, kHitEntryBytes);
        const std::uint32_t offset = BytesToLong(entry);
        FUZZ_CHECK(offset >= last);
        last = offset;
        FUZZ_CHECK(wordFile.find(entry) != std::string::npos);
    }
}

void CheckRecords(Session& session, const std::string& hits)
{
    for (std::size_t at = 0; at < hits.size() && at < 20 * kHitEntryBytes; at += kHitEntryBytes) {
        std::string text;
        if (!ReadHitRecord(session, BytesToLong(hits.substr(at, 4)), text)) continue;
        FUZZ_CHECK(text.size() < kHitRecordBytes);
        // The record ends before the first 181 from its 6th byte on (the
        // text starts after its first byte).
        FUZZ_CHECK(text.find(static_cast<char>(kFirstTag), 4) == std::string::npos);
        FUZZ_CHECK(text.find_first_of("\r\n*") == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The word index, the word file, the words looked up (one a line) and
    // the data file.
    const std::vector<std::string> parts = fuzzing::SplitParts(data, size, 4);
    const std::string& index = parts[0];
    const std::string& wordFile = parts[1];

    testing_support::TestSession test("C");
    Session& session = *test.session;
    session.settings.InputCDROM = "C:";
    fuzzing::WriteBytes(test.Drive('C') / "ham0" / "wxiindex.dat", index);
    fuzzing::WriteBytes(test.Drive('C') / "ham0" / "wxi.dat", wordFile);
    fuzzing::WriteBytes(test.Drive('C') / "ham0" / "wexonda.dat", parts[3]);
    if (!OpenFieldSearchFiles(session)) return 0;
    FUZZ_CHECK(IndexEntryCount(session) == index.size() / 4);

    // Every word the index names: at most 100 bytes, a tag only at the end.
    for (std::uint64_t entry = 1; entry < IndexEntryCount(session) && entry <= 64; ++entry) {
        std::string word;
        std::uint64_t position = 0;
        if (!ReadIndexWord(session, entry, word, position)) continue;
        FUZZ_CHECK(!word.empty() && word.size() <= kMaxIndexWordBytes);
        for (std::size_t i = 0; i + 1 < word.size(); ++i) FUZZ_CHECK(static_cast<unsigned char>(word[i]) < kFirstTag);
        // A word without a tag has its list 100 bytes on, which may lie past
        // the file; the list read refuses it.
        FUZZ_CHECK(position >= 2 && position <= wordFile.size() + kMaxIndexWordBytes);
    }

    std::string_view words = parts[2];
    int looked = 0;
    while (!words.empty() && looked < 8) {
        const std::size_t end = words.find('\n');
        const std::string word(words.substr(0, end));
        words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
        ++looked;

        std::string hits;
        std::int64_t count = -1;
        std::uint64_t start = 0, stop = 0;
        LookupExactWord(session, word, hits, count, start, stop);
        FUZZ_CHECK(count == static_cast<std::int64_t>(hits.size() / kHitEntryBytes));
        CheckList(hits, wordFile);
        // An exact word's list is one stretch of the word file.
        FUZZ_CHECK(hits.empty() || wordFile.find(hits) != std::string::npos);
        CheckRecords(session, hits);

        session.fieldSearch.stopRequested = false;
        QuietHost host(session, !word.empty() && (word[0] & 1) != 0);
        LookupWildcardWord(session, host, word, hits, count, start, stop);
        CheckList(hits, wordFile);
        CheckRecords(session, hits);
        FUZZ_CHECK(FindWildcardStart(session, word) >= 1);
    }
    CloseFieldSearchFiles(session);
    return 0;
}
