// The field-search writer: the keys of a record, the layout of the word index
// and word file, and the read-back of every key through the exact lookup.
#include "tools/mkdb/field_search_writer.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "tools/mkdb/read_back_session.h"
#include "wexonda/fieldsearch/field_search_files.h"
#include "wexonda/fieldsearch/word_lookup.h"
#include "wexonda/lookup/record.h"
#include "wexonda/base/scramble.h"
#include "wexonda/state/fields.h"

namespace mkdb {

namespace {

namespace fs = std::filesystem;

// A word longer than this is dropped entirely, not cut.
constexpr std::size_t kMaxWordBytes = 99;
// Any shorter record stops BuildFieldSearchImage with an error.
constexpr std::size_t kMinRecordBytes = 5;
// Interests are read as consecutive 4-byte codes; a shorter remainder at the end gives no key.
constexpr std::size_t kInterestCodeBytes = 4;
// A longer grid square is indexed both as its 4-byte prefix and in full.
constexpr std::size_t kGridPrefixBytes = 4;

void SetError(std::string* error, std::string message)
{
    if (error != nullptr) *error = std::move(message);
}

// Only bytes A-Z, 0-9 and '-' survive, so a word such as "O'NEIL" is indexed as "ONEIL".
bool KeptByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

// The bytes a query word keeps of a typed word: the parser drops every other
// byte, so the index holds the word as the parser will hand it over.
std::string KeptBytes(std::string_view text)
{
    std::string kept;
    for (char c : text) {
        if (KeptByte(c)) kept += c;
    }
    return kept;
}

// Decides which address words are skipped.
bool HasDigit(std::string_view word)
{
    return std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The field's words: split at blanks, upper case, kept bytes only.
std::vector<std::string> Words(std::string_view value, bool dropSlash)
{
    // Upper-casing comes first, so lower-case letters survive KeptBytes, which keeps only A-Z, 0-9
    // and '-'.
    std::string upper = platform::UpperCase1252(value);
    if (dropSlash) upper.erase(std::remove(upper.begin(), upper.end(), '/'), upper.end());
    std::vector<std::string> words;
    std::size_t at = 0;
    // Using <= lets the last word, after the final blank, be read. Runs of blanks give empty
    // words, which are skipped, and the loop ends once at passes the end.
    while (at <= upper.size()) {
        std::size_t blank = upper.find(' ', at);
        if (blank == std::string::npos) blank = upper.size();
        std::string word = KeptBytes(std::string_view(upper).substr(at, blank - at));
        if (!word.empty()) words.push_back(std::move(word));
        at = blank + 1;
    }
    return words;
}

// Each key is the word followed by one tag byte, so the same word under two fields gives two keys.
void AddKey(std::vector<std::string>& keys, std::string word, unsigned char tag)
{
    if (word.empty() || word.size() > kMaxWordBytes) return;
    word += static_cast<char>(tag);
    keys.push_back(std::move(word));
}

// Writes four bytes, most significant first: 262 becomes 00 00 01 06.
void PutLong(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

}  // namespace

// The record is parsed into fields, and each field's words become keys under that field's tag. A
// record may yield the same key twice; BuildFieldSearchImage keeps one hit per record.
std::vector<std::string> FieldSearchKeys(std::string_view record)
{
    using namespace wexonda;
    std::string text(record);
    Fields fields;
    ParseRecord(text, fields);
    std::vector<std::string> keys;
    for (std::string& word : Words(fields[FieldCallsign], true)) AddKey(keys, std::move(word), FieldCallsign);
    for (std::string& word : Words(fields[FieldClass], false)) AddKey(keys, std::move(word), FieldClass);
    // Each letter of the record type is a key of its own, so "EN" yields "E" and "N".
    for (char c : KeptBytes(platform::UpperCase1252(fields[FieldRecordType]))) {
        if (c >= 'A' && c <= 'Z') AddKey(keys, std::string(1, c), FieldRecordType);
    }
    for (int tag : {FieldFirstName, FieldLastName}) {
        // First names are tagged as last names, so a name search finds either.
        for (std::string& word : Words(fields[tag], false)) AddKey(keys, std::move(word), FieldLastName);
    }
    for (std::string& word : Words(fields[FieldAddress], false)) {
        // The street box takes no digits, so such a word is never asked for.
        if (!HasDigit(word)) AddKey(keys, std::move(word), FieldAddress);
    }
    for (int tag : {FieldCountry, FieldCity, FieldState}) {
        for (std::string& word : Words(fields[tag], false)) AddKey(keys, std::move(word), static_cast<unsigned char>(tag));
    }
    for (std::string& word : Words(fields[FieldZip], false)) {
        const std::size_t dash = word.find('-');
        // "12345-6789" yields "12345" and then "12345-6789". A word starting with '-' gives no
        // empty prefix.
        if (dash != std::string::npos && dash > 0) AddKey(keys, word.substr(0, dash), FieldZip);
        AddKey(keys, std::move(word), FieldZip);
    }
    for (std::string& word : Words(fields[FieldCounty], false)) AddKey(keys, std::move(word), FieldCounty);
    for (std::string& word : Words(fields[FieldGridSquare], false)) {
        if (word.size() > kGridPrefixBytes) AddKey(keys, word.substr(0, kGridPrefixBytes), FieldGridSquare);
        AddKey(keys, std::move(word), FieldGridSquare);
    }
    for (std::string& word : Words(fields[FieldQSLManager], true)) AddKey(keys, std::move(word), FieldQSLManager);
    const std::string& interests = fields[FieldInterests];
    // A 10-byte interests field gives two codes, from bytes 0 and 4; bytes 8 and 9 are ignored.
    for (std::size_t at = 0; at + kInterestCodeBytes <= interests.size(); at += kInterestCodeBytes) {
        AddKey(keys, KeptBytes(std::string_view(interests).substr(at, kInterestCodeBytes)), FieldInterests);
    }
    for (std::string& word : Words(fields[FieldIOTA], false)) AddKey(keys, std::move(word), FieldIOTA);
    return keys;
}

std::string LongBytes(std::uint32_t value)
{
    std::string out;
    PutLong(out, value);
    return out;
}

// Each hit is the record offset in four big-endian bytes and then a zero byte.
std::string HitEntries(const std::vector<std::uint32_t>& offsets)
{
    std::string out;
    out.reserve(offsets.size() * wexonda::kHitEntryBytes);
    for (std::uint32_t offset : offsets) {
        PutLong(out, offset);
        out += '\0';
    }
    return out;
}

// Positions count from 1. The index holds each word's position and finally one past the end, so
// word k spans from entry k up to entry k+1. Only the key bytes are scrambled, keyed by their own
// position; the hits stay plain. For example, a 5-byte key with one 5-byte hit lies at position 1,
// and the next entry reads 11.
FieldSearchImage LayOutFieldSearch(const std::vector<FieldSearchWord>& words)
{
    FieldSearchImage image;
    for (const FieldSearchWord& word : words) {
        const std::uint64_t position = image.words.size() + 1;
        PutLong(image.index, static_cast<std::uint32_t>(position));
        image.words += word.word;
        wexonda::ScrambleBytes(image.words.data() + position - 1, word.word.size(), position);
        image.words += word.hits;
    }
    PutLong(image.index, static_cast<std::uint32_t>(image.words.size() + 1));
    return image;
}

std::optional<FieldSearchImage> BuildFieldSearchImage(std::string_view plainData, std::string* error)
{
    // The data must be plain here; the first byte must be a record's opening tag.
    if (plainData.empty() || static_cast<unsigned char>(plainData.front()) != wexonda::kFirstTag) {
        SetError(error, "the data file does not start with a record");
        return std::nullopt;
    }
    if (plainData.size() >= wexonda::kFieldSearchPositionLimit) {
        SetError(error, "the data file reaches 2 GiB");
        return std::nullopt;
    }
    std::unordered_map<std::string, std::uint32_t> ids;
    std::vector<std::string> keys;
    std::vector<std::vector<std::uint32_t>> offsets;
    std::size_t at = 0;
    while (at < plainData.size()) {
        // A record runs from its start byte to the next one, or to the end of the data. Searching
        // from at + 1 skips the record's own start byte.
        std::size_t next = plainData.find(wexonda::kRecordStart, at + 1);
        if (next == std::string_view::npos) next = plainData.size();
        const std::string_view record = plainData.substr(at, next - at);
        if (record.size() < kMinRecordBytes) {
            SetError(error, "the record at offset " + std::to_string(at) + " is shorter than 5 bytes");
            return std::nullopt;
        }
        // A hit is the 0-based byte offset of the record in the plain data.
        const auto offset = static_cast<std::uint32_t>(at);
        for (std::string& key : FieldSearchKeys(record)) {
            // The first record to yield a key gives it the next id.
            auto [place, added] = ids.try_emplace(key, static_cast<std::uint32_t>(keys.size()));
            if (added) {
                keys.push_back(std::move(key));
                offsets.emplace_back();
            }
            std::vector<std::uint32_t>& list = offsets[place->second];
            // Records are scanned in order, so each hit list rises, and a key repeated within one
            // record adds its offset only once.
            if (list.empty() || list.back() != offset) list.push_back(offset);
        }
        at = next;
    }
    // Frees the map before the sort, since keys and offsets are all that is still needed.
    ids = {};

    std::vector<std::uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    // std::string compares as unsigned bytes, so tags sort above every letter.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<FieldSearchWord> words;
    words.reserve(order.size());
    // Starts at 1, the first word's position, so total is the position just past the last word
    // added.
    std::uint64_t total = 1;
    for (std::uint32_t id : order) {
        FieldSearchWord word{std::move(keys[id]), HitEntries(offsets[id])};
        // Frees each hit list once copied, to hold down peak memory on large data.
        offsets[id] = {};
        total += word.word.size() + word.hits.size();
        if (total >= wexonda::kFieldSearchPositionLimit) {
            SetError(error, "the word file would reach 2 GiB");
            return std::nullopt;
        }
        words.push_back(std::move(word));
    }
    return LayOutFieldSearch(words);
}

bool WriteFieldSearch(const fs::path& ham0Dir, std::string* error, std::size_t* keys)
{
    // The read is capped at 2 GiB, matching the position limit that BuildFieldSearchImage checks.
    const platform::FileRead read = platform::ReadWholeFile(ham0Dir / "wexonda.dat", std::size_t{2} << 30);
    if (!read) {
        SetError(error, "cannot read " + (ham0Dir / "wexonda.dat").string());
        return false;
    }
    std::string plain(read.Bytes());
    // The file must begin with the scrambled form of the first tag at position 1. The same
    // ScrambleBytes call then undoes the scrambling in place.
    if (plain.empty() || static_cast<unsigned char>(plain.front()) != wexonda::ScrambleByte(wexonda::kFirstTag, 1)) {
        SetError(error, "the field search needs a scrambled wexonda.dat");
        return false;
    }
    wexonda::ScrambleBytes(plain.data(), plain.size(), 1);
    std::optional<FieldSearchImage> image = BuildFieldSearchImage(plain, error);
    if (!image) return false;
    plain = {};

    // The index is written before the word file, each through its own temporary file; the first
    // failure stops the call.
    for (const auto& [name, bytes] : {std::pair<const char*, const std::string*>{"wxiindex.dat", &image->index},
                                      std::pair<const char*, const std::string*>{"wxi.dat", &image->words}}) {
        platform::FileWriteFailure failure;
        if (!platform::WriteFileAtomically(ham0Dir / name, *bytes, std::string(name) + ".tmp", &failure)) {
            SetError(error, platform::DescribeWriteFailure(failure));
            return false;
        }
    }

    // The read-back: every key of the image through the exact lookup.
    std::error_code ignored;
    ReadBackSession readBack(fs::absolute(ham0Dir, ignored).parent_path());
    wexonda::Session& session = readBack.session;
    session.settings.InputCDROM = "X:";
    if (!wexonda::OpenFieldSearchFiles(session)) {
        SetError(error, "cannot open the field-search files in " + ham0Dir.string());
        return false;
    }
    const std::string& index = image->index;
    // The trailing end entry is not a word, so there is one fewer word than index entries.
    const std::size_t count = index.size() / 4 - 1;
    std::string hits;
    std::int64_t found = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t position = wexonda::BytesToLong(std::string_view(index).substr(k * 4, 4));
        const std::uint32_t next = wexonda::BytesToLong(std::string_view(index).substr(k * 4 + 4, 4));
        // Positions count from 1, hence position - 1 as the offset into the string.
        const std::string_view stored = std::string_view(image->words).substr(position - 1, next - position);
        std::string word(stored);
        // Unscrambles with the same position key that LayOutFieldSearch used for these bytes.
        wexonda::ScrambleBytes(word.data(), word.size(), position);
        // The key ends at and includes its tag byte, the first byte of kFirstTag or more; what
        // follows is the stored hits.
        const std::size_t length = std::find_if(word.begin(), word.end(), [](char c) {
                                       return static_cast<unsigned char>(c) >= wexonda::kFirstTag;
                                   }) - word.begin() + 1;
        const std::string_view expected = stored.substr(length);
        word.resize(length);
        wexonda::LookupExactWord(session, word, hits, found, start, end);
        // The found count must equal the number of stored hit entries, as well as the hit bytes
        // themselves.
        if (hits != expected || found != static_cast<std::int64_t>(expected.size() / wexonda::kHitEntryBytes)) {
            SetError(error, "read-back of the key " + word.substr(0, word.size() - 1) + " with tag " +
                                std::to_string(static_cast<unsigned char>(word.back())) + " gives other hits");
            wexonda::CloseFieldSearchFiles(session);
            return false;
        }
    }
    wexonda::CloseFieldSearchFiles(session);
    // Reports the number of keys written, but only after all of them have read back.
    if (keys != nullptr) *keys = count;
    return true;
}

}  // namespace mkdb
