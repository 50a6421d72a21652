// A file slot: one open read-only file read with positioned reads; and the
// whole-file images that outlive a slot's opening, each valid for one version
// of its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // Reads up to n bytes from the 0-based offset; returns the count read
    // (0 past the end or on an error).
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const;

private:
    int fd_ = -1;
    FileIdentity identity_;
};

// What a reader made of a whole file (its bytes, or them arranged for a
// search), kept by the file's identity so that an opening of the same
// version takes it again. The least recently used go first when there are
// more than kMaxEntries or they hold more than kMaxBytes; the one image kept
// pinned goes only when another is pinned in its place.
class FileImageCache {
public:
    static constexpr std::size_t kMaxEntries = 16;
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{256} << 20;

    std::shared_ptr<const std::string> Find(const FileIdentity& identity);
    void Keep(const FileIdentity& identity, std::shared_ptr<const std::string> image, bool pinned = false);
    std::size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        FileIdentity identity;
        std::shared_ptr<const std::string> image;
        std::uint64_t lastUse = 0;
        bool pinned = false;
    };
    std::vector<Entry> entries_;
    std::uint64_t clock_ = 0;
};

}  // namespace wexonda
