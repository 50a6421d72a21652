// A file slot: one open read-only file read with positioned reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/drive_map.h"
#include "platform/file_identity.h"

namespace wexonda {

using platform::FileIdentity;
using platform::RegularFileIdentity;

// Files are only ever read with pread, never mapped: a file on a medium that
// goes away (an ejected CD) then gives a failed read, not a fault.
class FileSlot {
public:
    FileSlot() = default;
    ~FileSlot() { Close(); }
    FileSlot(const FileSlot&) = delete;
    FileSlot& operator=(const FileSlot&) = delete;

    // Closes what the slot held, then opens file read-only. False when it
    // cannot be opened or is not a regular file.
    bool Open(const std::filesystem::path& file);

    enum class DriveOpen {
        Opened,
        Missing,  // the path resolves to nothing, or not to a regular file
        Failed,   // it names a regular file that cannot be opened
    };
    // Closes what the slot held, then opens the file a drive path names
    // (platform::DriveMap::Resolve).
    DriveOpen OpenDrivePath(const platform::DriveMap& drives, std::string_view systemPath);
    void Close();
    // Exchanges the open files of the two slots.
    void Swap(FileSlot& other) noexcept;
    bool IsOpen() const { return fd_ >= 0; }
    std::uint64_t Size() const { return identity_.size; }
    // The open file's identity as it was when opened.
    const FileIdentity& Identity() const { return identity_; }
    // The open file seen again at its name as seen: when it is still the
    // version opened, the version counts as taken at that later moment, so
    // one held open since before it settled can settle.
    void SeenAgain(const FileIdentity& seen)
    {
        if (IsOpen() && seen == identity_) identity_.taken = seen.taken;
    }

    // Reads up to n bytes from the 0-based offset; returns the count read
    // (0 past the end or on an error).
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const;

private:
    int fd_ = -1;
    FileIdentity identity_;
};

}  // namespace wexonda
