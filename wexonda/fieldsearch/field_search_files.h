// The field-search files: opening the word index, the word file and the data
// file into the search's own slots, and the reading primitives on them.
//
// Positions are 1-based byte positions in a file, offsets 0-based. A 32-bit
// number is four bytes, most significant first, unsigned; valid values are
// below 2^31.
//
// Word index "\ham0\wxiindex.dat": no header; entry k (k = 1 .. N, N = file
// length / 4) is bytes 4k-3 .. 4k, a 32-bit number: the position in
// "\ham0\wxi.dat" of word k's first byte. Entries 1 .. N-1 are words, in
// ascending unsigned byte order of the plain word including its tag; entry N
// is the closing entry, the position just after word N-1's hit list, and
// carries no word. Entry k+1 marks where word k's hit list ends.
//
// Word file "\ham0\wxi.dat": no header; at entry k's position word k: 1 to
// 100 bytes, its characters (each below 181) and its field tag (181..255),
// stored scrambled (scramble.h) keyed by each byte's position in this file;
// then its hit list, stored plain, up to entry k+1's position: whole 5-byte
// entries, bytes 1-4 a 32-bit number, the 0-based offset in
// "\ham0\wexonda.dat" of a record's first byte (its 181), byte 5 carried
// along uninterpreted; in ascending order of offset.
//
// Data file "\ham0\wexonda.dat": the database's data file (database_files.h),
// always read scrambled here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wexonda {

struct Session;

inline constexpr std::size_t kHitEntryBytes = 5;
inline constexpr std::size_t kMaxIndexWordBytes = 100;
inline constexpr std::size_t kHitRecordBytes = 1500;
// Positions and offsets at or above this are not valid.
inline constexpr std::uint64_t kFieldSearchPositionLimit = std::uint64_t{1} << 31;

// Sets DatabaseDrive to Settings::InputCDROM, closes the lookup's data and
// index slots and the search's three slots, and opens "\ham0\wexonda.dat",
// "\ham0\wxiindex.dat" and "\ham0\wxi.dat" on that drive into the search's
// own slots. When one cannot be opened: the log line "!Could not find
// database on " & drive, the message "Could not find database on " & drive,
// every slot closed again, and false. A word index that is not a whole
// number of entries is used up to its last whole entry, with a log line.
bool OpenFieldSearchFiles(Session& session);

// Closes the search's three slots.
void CloseFieldSearchFiles(Session& session);

// The number of entries of the open word index, closing entry included.
std::uint64_t IndexEntryCount(const Session& session);

// b1 * 2^24 + b2 * 2^16 + b3 * 2^8 + b4; bytes holds at least four bytes.
std::uint32_t BytesToLong(std::string_view bytes);

// The position index entry `entry` (1-based) gives, or 0 when the entry is
// outside the index, cannot be read or holds a position that is 0, 2^31 or
// more, or past the end of the word file (a log line for the last three).
std::uint64_t IndexEntryPosition(Session& session, std::uint64_t entry);

// The plain word of index entry `entry` (its tag as last byte) into word,
// and position = where the word's hit list begins. A word without a tag in
// its first 100 bytes is those 100 bytes (fewer at the end of the file), its
// list beginning 100 bytes after the word's position. False, with word
// empty, when the entry gives no valid position (IndexEntryPosition) or
// nothing can be read there.
bool ReadIndexWord(Session& session, std::uint64_t entry, std::string& word, std::uint64_t& position);

// The bytes of the word file from position start up to end (exclusive) into
// list, and start = end. A bad stretch (end before start, past the word
// file, 2^31 or more, not whole 5-byte entries, offsets falling, a failed
// read) gives an empty list and a log line; start is set to end all the same.
bool ReadHitList(Session& session, std::uint64_t& start, std::uint64_t end, std::string& list);

// The 1,500 bytes (fewer at the end of the file) of the data file from the
// record at 0-based offset into bytes. False when the offset is 2^31 or more
// or lies at or past the end of the data file (no record there).
bool ReadHitBytes(Session& session, std::uint64_t offset, std::string& bytes);

// The cleaned text of the record whose raw (scrambled) bytes were read from
// 1-based position onward: descrambled up to the next record's 181 at the
// 7th byte or later, cut before the first 181 at the 6th byte or later,
// without its own leading byte, carriage returns, line feeds and "*".
std::string CleanHitRecord(std::string_view bytes, std::uint64_t position);

// ReadHitBytes and CleanHitRecord for the hit at offset, setting
// ScrambledData to 1 first. False (text empty) as ReadHitBytes.
bool ReadHitRecord(Session& session, std::uint64_t offset, std::string& text);

}  // namespace wexonda
