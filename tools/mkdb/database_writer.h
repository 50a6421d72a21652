// Writes databases in the system's formats: the data file and its index, the
// monthly update pairs and user-edited record lines. Tests build their
// fixtures with it; wexonda-mkdb is a thin command line over it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkdb {

// "W1AW|182=E|184=JOHN" -> 181 "W1AW" 182 "E" 184 "JOHN". nullopt and a
// message in *error for a malformed line (no callsign, a tag outside
// 182..255, a value holding a byte of 181 or more).
std::optional<std::string> RecordFromLine(std::string_view line, std::string* error);

// The callsign of a tagged record text (after its leading 181).
std::string CallOf(std::string_view record);

struct DatabaseImage {
    std::string data;   // data file bytes
    std::string index;  // index file bytes
};

// Sorts the records by callsign (byte order), keeps the first of equal
// callsigns, and lays them out: line 0 holds the first callsign with position
// 6 (its window starts at byte 1); lines 1.. hold every sparse-th record that
// starts at byte 6 or later, plus any record that would not end within the
// window of the entry before it. Each index line is the key left-aligned in
// 13 bytes, a blank, the record's position right-aligned in 10 digits, CR LF.
// nullopt and *error when a record cannot fit a window.
std::optional<DatabaseImage> BuildDatabaseImage(std::vector<std::string> records, bool scrambled,
                                                int sparse, std::string* error);

struct DatabaseOptions {
    bool scrambled = true;
    bool alternative = false;  // write wexonda.ast instead of wexonda.dat
    int sparse = 1;            // index every sparse-th record
    std::string mtime;         // yyyymmdd for the data file, "" for now
};

// Writes ham0Dir/wexonda.dat (or .ast) and ham0Dir/wexonda.idx, and removes
// a data file of an older image under the other name, so the program reads
// the new data file with the new index.
bool WriteDatabase(const std::filesystem::path& ham0Dir, std::vector<std::string> records,
                   const DatabaseOptions& options, std::string* error);

// Writes workDir/yyyymm.DAT and workDir/yyyymm.IDX, always scrambled.
bool WriteUpdatePair(const std::filesystem::path& workDir, std::string_view yyyymm,
                     std::vector<std::string> records, std::string* error);

// Appends each record and CR LF to workDir/wexonda.usr.
bool AppendUserEdited(const std::filesystem::path& workDir, const std::vector<std::string>& records,
                      std::string* error);

// Sets a file's modification time to local noon of yyyymmdd.
bool SetModificationDate(const std::filesystem::path& file, std::string_view yyyymmdd, std::string* error);

// Looks every callsign of the image up through the real index search and
// record read, in the data file the program would open; false and *error on
// the first that is not found exactly.
bool VerifyDatabase(const std::filesystem::path& ham0Dir, const std::vector<std::string>& records,
                    std::string* error);

// The same for the update pair workDir/yyyymm.DAT and .IDX, opened as the
// lookup opens a monthly update pair.
bool VerifyUpdatePair(const std::filesystem::path& workDir, std::string_view yyyymm,
                      const std::vector<std::string>& records, std::string* error);

}  // namespace mkdb
