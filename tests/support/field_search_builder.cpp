// Field-search files for tests through mkdb's field-search writer.
#include "tests/support/field_search_builder.h"

#include <gtest/gtest.h>

#include "tests/support/database_builder.h"
#include "tests/support/temp_dir.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/field_search_writer.h"
#include "wexonda/base/scramble.h"

namespace testing_support {

std::string Word(std::string_view text, unsigned char tag)
{
    std::string word(text);
    // The tag is appended as a single byte, including tag 0.
    word += static_cast<char>(tag);
    return word;
}

void WriteFieldSearchDatabase(const std::filesystem::path& ham0Dir, const std::vector<std::string>& lines)
{
    // The main database is written first because the field-search files are built from it.
    WriteMainDatabase(ham0Dir, lines);
    std::string error;
    // EXPECT lets the test go on to check the field-search files even if building them failed.
    EXPECT_TRUE(mkdb::WriteFieldSearch(ham0Dir, &error)) << error;
}

std::vector<std::uint32_t> RecordOffsets(const std::filesystem::path& ham0Dir)
{
    std::string data = ReadFile(ham0Dir / "wexonda.dat");
    // The data file is passed through ScrambleBytes before being scanned, so the offsets refer to
    // the file as stored.
    wexonda::ScrambleBytes(data.data(), data.size(), 1);
    std::vector<std::uint32_t> offsets;
    for (std::size_t at = 0; at < data.size(); ++at) {
        // Every position holding byte 181 counts as the start of a record.
        if (static_cast<unsigned char>(data[at]) == 181) offsets.push_back(static_cast<std::uint32_t>(at));
    }
    return offsets;
}

std::uint32_t OffsetOf(const std::filesystem::path& ham0Dir, std::string_view call)
{
    std::string data = ReadFile(ham0Dir / "wexonda.dat");
    wexonda::ScrambleBytes(data.data(), data.size(), 1);
    std::string key(1, static_cast<char>(181));
    key += call;
    for (std::size_t at = data.find(key); at != std::string::npos; at = data.find(key, at + 1)) {
        const std::size_t after = at + key.size();
        // A match counts only if the next byte ends the file or is 181 or above, so "K1" is not
        // found inside "K1AB".
        if (after == data.size() || static_cast<unsigned char>(data[after]) >= 181) return static_cast<std::uint32_t>(at);
    }
    // The test fails, but 0 is still returned so the caller can carry on.
    ADD_FAILURE() << "no record " << call;
    return 0;
}

void WriteFieldSearchWords(const std::filesystem::path& ham0Dir, const std::vector<TestWord>& words)
{
    std::vector<mkdb::FieldSearchWord> laid;
    laid.reserve(words.size());
    // A word's hits are the entries that HitEntries builds from its offsets, followed by rawHits
    // unchanged.
    for (const TestWord& word : words) laid.push_back({word.word, mkdb::HitEntries(word.offsets) + word.rawHits});
    const mkdb::FieldSearchImage image = mkdb::LayOutFieldSearch(laid);
    WriteFieldSearchRaw(ham0Dir, image.index, image.words);
}

void WriteFieldSearchRaw(const std::filesystem::path& ham0Dir, std::string_view index, std::string_view words)
{
    // The folder is created first so the files can be written into a fresh directory.
    std::filesystem::create_directories(ham0Dir);
    WriteFile(ham0Dir / "wxiindex.dat", index);
    WriteFile(ham0Dir / "wxi.dat", words);
}

std::string Long(std::uint32_t value) { return mkdb::LongBytes(value); }

}  // namespace testing_support
