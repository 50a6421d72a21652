// Writes the field-search word index "wxiindex.dat" and word file "wxi.dat"
// for a scrambled data file (formats: wexonda/fieldsearch/field_search_files.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkdb {

// The index keys of one tagged record (leading 181), each the key's word
// followed by its field tag, in field order, repeats left in. Fields are
// read as the lookup parses them. Words: the field split at blanks, upper
// case, only A-Z, 0-9 and "-" kept, 1 to 99 bytes. Callsign (181) and QSL
// manager (208) without "/"; class (182); each letter of the record type
// (183); first and last names (184, 186) both under 186; street (188) without
// words holding a digit; country (189), city (191), state (192), county
// (198), IOTA (218); postal code (193) whole and its part before "-"; grid
// square (202) whole and its first 4 characters; each 4-character code of the
// interests (213), as it stands.
std::vector<std::string> FieldSearchKeys(std::string_view record);

// One word of the word file: the word with its tag (stored scrambled) and
// its hit list bytes (stored as they are).
struct FieldSearchWord {
    std::string word;
    std::string hits;
};

struct FieldSearchImage {
    std::string index;  // wxiindex.dat
    std::string words;  // wxi.dat
};

// The two files for words in the order given, nothing checked: tests lay
// out damaged files with it.
FieldSearchImage LayOutFieldSearch(const std::vector<FieldSearchWord>& words);

// The 32-bit number as four bytes, most significant first.
std::string LongBytes(std::uint32_t value);

// 5-byte hit entries: the offset as four bytes, most significant first, and
// a fifth byte of 0.
std::string HitEntries(const std::vector<std::uint32_t>& offsets);

// The files for a data file given as its plain (descrambled) bytes: every
// record's keys, unique in unsigned byte order with the tag, each with the
// offsets of the records holding it, ascending, one entry per record.
// nullopt and *error when the data does not start with a record, a record is
// shorter than 5 bytes, or a file would reach 2 GiB.
std::optional<FieldSearchImage> BuildFieldSearchImage(std::string_view plainData, std::string* error);

// Reads ham0Dir/wexonda.dat (scrambled), writes ham0Dir/wxiindex.dat and
// ham0Dir/wxi.dat atomically, and looks every key up again through the
// program's exact lookup on the written files; false and *error on the first
// failure. *keys (optional) receives the number of keys.
bool WriteFieldSearch(const std::filesystem::path& ham0Dir, std::string* error, std::size_t* keys = nullptr);

}  // namespace mkdb
