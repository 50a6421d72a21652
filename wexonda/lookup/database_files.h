// Opening the database pair (data file and index), the index search and the
// record read.
//
// Data file: tagged records one after another, in index-key order, each
// starting with the 181 that ends the one before. Positions are 1-based. It
// is scrambled (see scramble.h) when its first byte is 182.
//
// Index file: lines of 26 bytes, 24 characters and CR LF; line k holds bytes
// k*26+1 .. k*26+26. Leading blanks are ignored; the key is the first 13
// characters with blanks trimmed; the position is the number after the first
// blank (leading-number rule): the 1-based position of the entry's record in
// the data file. Keys ascend in byte order from line 1; line 0 is the entry
// before every key and its key is never compared. A record not itself listed
// is found in the 8000-byte window read from its nearest listed entry less 5.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wexonda/lookup/index_pace.h"

namespace wexonda {

struct Session;

inline constexpr std::uint64_t kIndexLineLength = 26;
inline constexpr std::uint64_t kRecordWindow = 8000;

// The user files an older version kept in "\mrvntide\", copied into the
// working folder when it has none, and the temporary each copy goes through
// there before it is linked into place.
inline constexpr std::string_view kOldUserFiles[] = {"wexonda.usr", "notes.txt"};
std::string OldUserFileCopyName(std::string_view name);

// Copies the old user files when needed, opens the main data file (or the
// alternative one) and its index into the two slots and sets ScrambledData.
// Returns when both are open; the drive search may end the program instead.
// A main index on a medium too slow to read whole at once is searched
// there, and read whole on a worker thread for the lookups after
// (LookupState::indexImageReader), which gives way to a lookup from the
// opening until CloseFiles.
void OpenFiles(Session& session);

// Closes both slots and opens name.DAT and name.IDX in the working directory
// (a monthly update pair, always scrambled). False when either cannot be
// opened; the slots are then closed. A pair found under exactly these names
// stays open between lookups: a later opening takes it again when both
// files are still the same versions (device, inode, size, modification
// time), else opens them afresh.
bool OpenSuppFiles(Session& session, std::string_view name);

// Empties both slots: the main pair (which may be on a medium the user
// ejects) is closed, a monthly update pair kept open for its next opening.
void CloseFiles(Session& session);

// What the index search found for a callsign.
struct IndexHit {
    // The position to read the window from: the exact or preceding entry's
    // position less 5. 0 or less means no record.
    std::int64_t position = 0;
    // The entry was the callsign's own: its record then starts at the
    // window's start.
    bool listed = false;
};

// pace judges, at the first search of a main index read neither whole nor
// found too slow for that, the medium's pace by the search's first reads
// (index_pace.h): on a local disk the index is then read whole.
IndexHit SearchIndex(Session& session, std::string_view call, const IndexPace& pace);
IndexHit SearchIndex(Session& session, std::string_view call);  // at the real clock's pace

// The record of call read from the data slot at the window hit.position
// gives, or "" when the window does not hold exactly that callsign. The text
// starts with the callsign and ends with the 181 of the next record. A
// listed hit reads the window's start first.
std::string ReadRecordAt(Session& session, IndexHit hit, std::string_view call);

// Closes the monthly update pairs held open whose names the update status
// no longer lists, so that the files of a month that left are not kept open
// once deleted.
void LetGoOfLeftUpdatePairs(Session& session);

}  // namespace wexonda
