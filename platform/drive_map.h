// Drive letters to directories, and the resolution of the system's drive
// paths ("D:\ham0\wexonda.dat", "\ham0\x", "wexonda.usr") to real files.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/folder_listings.h"

namespace platform {

class DriveMap {
public:
    enum class Status {
        Ok,        // every component exists
        NotFound,  // the drive is there, a component is missing
        NoDisk,    // the letter is unmapped or its root is missing
        Rejected,  // "..", NUL or an absolute component
    };

    struct Resolution {
        Status status = Status::NoDisk;
        // Ok: the existing file or folder. NotFound: where it would be (the
        // existing components matched, the rest appended as given), so a
        // caller may create it. Otherwise empty.
        std::filesystem::path path;
    };

    // driveTable: the letters' folders, "C=/home/me/wexonda/C;D=/media/cdrom"
    // (letters in any case).
    // An empty table means the defaults: C: is $XDG_DATA_HOME/wexonda/C (or
    // ~/.local/share/wexonda/C); D:, E:, ... are the mounted media under
    // /media/$USER, /run/media/$USER and /media/cdrom*, in sorted order.
    DriveMap(std::string driveTable, std::filesystem::path workDir);

    // From WEXONDA_DRIVES, or the defaults when it is unset or empty.
    static DriveMap FromEnvironment(std::filesystem::path workDir);

    // Builds the letter table again (for a drive scan, so that a disk mounted
    // meanwhile is seen). A table given explicitly stays as given.
    void Rescan();

    std::optional<std::filesystem::path> Root(char letter) const;

    // The letter whose root holds the working directory, else 'C'; worked
    // out at the first call after the table was built.
    char CurrentDrive() const;

    const std::filesystem::path& WorkDir() const { return workDir_; }

    // "X:\a\b" on drive X, "\a\b" on the current drive, "a\b" in the working
    // directory. "\" and "/" both separate; each component matches exactly,
    // else ASCII-case-insensitively (through listings kept per folder
    // version, see FolderListings).
    Resolution Resolve(std::string_view systemPath) const;

    // The path Resolve gives when every component exists as written, as the
    // system's path text, worked out without looking at the disk (so that a
    // caller may try it first); nothing when Resolve rejects the path or the
    // letter is unmapped.
    std::optional<std::string> ExactPath(std::string_view systemPath) const;

private:
    void Build();
    char findCurrentDrive() const;

    std::string driveTable_;  // as given or read from WEXONDA_DRIVES
    bool fromEnvironment_ = false;
    std::filesystem::path workDir_;
    std::map<char, std::filesystem::path> roots_;
    mutable std::optional<char> currentDrive_;  // cleared by Build
    // Shared by the copies of a map: a listing is right for whoever asks.
    std::shared_ptr<FolderListings> listings_ = std::make_shared<FolderListings>();
};

}  // namespace platform
