// The copy run: the destination and space checks, the fixed list of texts
// and database folders copied with their file times, the progress bar and
// the run's endings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "sarvello/core/sarvello_state.h"

namespace sarvello {

inline constexpr std::string_view kStopped =
    "The copy was stoppped in the middle.  Wexonda will NOT run properly until you either let the copy complete "
    "or delete the \\HAM0 directory on your hard drive.";
inline constexpr std::string_view kNotALetter =
    "Drive letter must be a single letter from A to Z.  Most users will want to use C";
inline constexpr std::string_view kInvalidDrive =
    "Invalid destination drive letter, please check and try again.  Changing default back to C:";
inline constexpr std::string_view kCopyFailedTitle = "Error while copying files.";
inline constexpr std::string_view kCopyFailed =
    "There was a problem copying the Wexonda database.  Most likely causes:\r\n\r\n"
    "-Not enough space on your hard drive\r\n-Dirty or scratched Wexonda CD\r\n\r\n"
    "  Please check these things and try again.";
inline constexpr std::string_view kCompleteWithDatabase =
    "Copy complete!\r\n  The Wexonda Callsign Lookup program should now find the Wexonda database on your hard "
    "drive.  After exiting this program and the Wexonda Menu, you can safely remove your Wexonda CD-ROM.";
inline constexpr std::string_view kCompleteWithoutDatabase =
    "Copy complete.  If you haven't copied the database files, be sure to do so before trying to run Wexonda "
    "from your hard drive.";
inline constexpr std::string_view kInstallLatest =
    "Be sure to install the latest version of the Wexonda Callsign Lookup Software (click Express Install on "
    "the Wexonda Menu)";
inline constexpr std::string_view kCannotGetSourceTime = "Could not get source file time.";
inline constexpr std::string_view kCannotSetTargetTime = "Could not set destination file time.";
inline constexpr std::string_view kCannotCloseSource = "Could not close source file.";
inline constexpr std::string_view kCannotCloseTarget = "Could not close destination file.";

inline constexpr std::string_view kCaptionCopyFiles = "&Copy Files";
inline constexpr std::string_view kCaptionStop = "Stop";
inline constexpr std::string_view kCaptionCopyDatabase = "Copy Database";

// The program folder's texts (database tally, manual, reference texts) and
// the database files, in the order they are copied.
inline constexpr std::string_view kProgramTexts[] = {"tallyham.txt", "wexonda.doc", "phonetic.txt", "cwpro.txt",
                                                     "qsignals.txt", "rst.txt",     "qslburos.txt"};
inline constexpr std::string_view kDatabaseFiles[] = {
    "countrys",     "wexonda.dat", "wexonda.idx", "wxi.dat", "wxiindex.dat", "counts.dat", "interest",
    "countrys.nam", "gcmcountrys", "wc.dat",      "cb.dat",  "state.dat",    "uscoun.dat"};

// Space estimates of the ticked boxes, in bytes.
inline constexpr std::int64_t kDatabaseEstimate = 300000000;
inline constexpr std::int64_t kFlagsEstimate = 10000000;
inline constexpr std::int64_t kMapsEstimate = 15000000;
inline constexpr std::int64_t kPhotosEstimate = 100000000;

// The copy button's action: the Stop of a run in progress, or a new run.
void RunCopy(Sarvello& state);

// CopySource & srcFolder & name to drive & dstFolder & name; true when
// copied with its times.
bool CopyFile(Sarvello& state, std::string_view srcFolder, std::string_view name, std::string_view dstFolder,
              std::string_view drive, bool showProgress);

// Every regular file directly inside CopySource & srcFolder, in name order,
// to drive & dstFolder; a file that fails is skipped. False when the folder
// cannot be listed or the run was stopped.
bool CopyFolder(Sarvello& state, std::string_view srcFolder, std::string_view dstFolder, std::string_view drive);

// The access and write times a file had when its copy began.
struct FileTimes {
    struct timespec access {};
    struct timespec write {};
};

// Gives target the source's access and write times (to the nanosecond).
void SetFileTimes(Sarvello& state, const FileTimes* source, const std::string& target);

void DrawBar(Sarvello& state, std::int64_t total, std::int64_t done);

// The bar's values while a file of size bytes is copied with progress: one
// per piece boundary, then size (nothing for an empty file).
std::vector<std::int64_t> PiecePlan(std::int64_t size);

}  // namespace sarvello
