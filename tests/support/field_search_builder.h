// Field-search files for tests, through mkdb's field-search writer: from
// record lines (the database and both files, as the program ships them), from
// a list of words with their hit offsets, or as raw bytes for damaged files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// text followed by the tag byte.
std::string Word(std::string_view text, unsigned char tag);

// Record lines "CALL|tag=value|..." into ham0Dir: the scrambled database and
// the word index and word file built from it, every key read back.
void WriteFieldSearchDatabase(const std::filesystem::path& ham0Dir, const std::vector<std::string>& lines);

// The record offsets in ham0Dir's data file, in file (callsign) order; by
// callsign through OffsetOf.
std::vector<std::uint32_t> RecordOffsets(const std::filesystem::path& ham0Dir);
std::uint32_t OffsetOf(const std::filesystem::path& ham0Dir, std::string_view call);

struct TestWord {
    std::string word;                    // with its tag
    std::vector<std::uint32_t> offsets;  // hit entries, fifth byte 0
    std::string rawHits;                 // appended to the entries as they are
};

// The word index and word file for words in the order given (nothing sorted
// or checked).
void WriteFieldSearchWords(const std::filesystem::path& ham0Dir, const std::vector<TestWord>& words);

// The two files with exactly these bytes.
void WriteFieldSearchRaw(const std::filesystem::path& ham0Dir, std::string_view index, std::string_view words);

// The 4-byte big-endian number.
std::string Long(std::uint32_t value);

}  // namespace testing_support
