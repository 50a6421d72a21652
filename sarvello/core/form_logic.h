// The copy utility's start and its window's handlers without the window:
// finding the CD, the destination drive text, the free space, the drive
// box's key filter, the database box and Exit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sarvello/core/sarvello_state.h"

namespace sarvello {

inline constexpr std::string_view kFormCaption = "Wexonda - Run from hard drive";
inline constexpr std::string_view kAutoInstruction =
    "Pick which parts of Wexonda you want installed to your hard drive, then click Copy Files.";
inline constexpr std::string_view kNoCd =
    "Could not find the Wexonda CD-ROM.  If the CD-ROM isn't in the CD-ROM drive, please insert it and press "
    "the Retry button.";
inline constexpr std::string_view kDatabaseUncheckedWarning =
    "Be sure you have already copied the database before unchecking this option.  The callsign lookup will NOT "
    "work if you don't copy the database files.";
// Free space from this many bytes on may be more than the query can tell.
inline constexpr double kAtLeastFrom = 2147155968.0;
inline constexpr double kBeyondThirtyTwoBits = 4294967296.0;

// The arguments after the program's name joined by single blanks.
std::string JoinCommandLine(int argc, const char* const* argv);

// Whether the command line asks for an automatic run: exactly "AUTO".
bool IsAuto(const Sarvello& state);

// The drive of the CD, "E:": Z: down to D:, the first whose "\wexonda\" holds
// "sarvello.exe" in any letter case. Asks Retry/Cancel when none does;
// Cancel ends the program (closing the files) and does not return.
std::string FindSourceCD(Sarvello& state);

// The destination drive text of a drive box text: blanks removed at both
// ends, upper case, ":" after a single character, "!" for nothing.
std::string DestinationDrive(std::string_view boxText);

// The free-space query of the system: only a letter and a colon name a
// drive, whose root must be a mapped folder; statvfs gives one sector per
// cluster, f_frsize bytes per sector and f_bavail free clusters.
std::optional<DiskFree> QueryDiskFree(const platform::DriveMap& drives, std::string_view drive);

// The free bytes as the product of the query's three numbers in signed 32-bit
// arithmetic, 4294967296 when that overflows.
double FreeBytes(const DiskFree& free);

// The status text for the free space of a drive.
std::string FreeSpaceText(double free, std::string_view drive);

// The destination's free bytes, or -1 when the drive cannot be queried;
// sets LabelStatus.
double CalculateDiskSpace(Sarvello& state);

// Form_Load: the CD's drive in LabelSource, then the free space.
void Form_Load(Sarvello& state);

// Main's last step: the instruction of an automatic run.
void ShowAutoInstruction(Sarvello& state);

// The drive box's filter for a typed printable character: the character to
// insert, or nothing when the key is dropped (a to z become A to Z; A to Z
// and ":" pass).
std::optional<char> TextDestination_KeyPress(char typed);

void TextDestination_Change(Sarvello& state);

// After a click on the database box; ticked is its new state.
void CheckSarvellobase_Click(Sarvello& state, bool ticked);

// Ends the program at once, closing the files of a run in progress.
[[noreturn]] void CommandQuit_Click(Sarvello& state);

}  // namespace sarvello
