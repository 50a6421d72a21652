// A file slot: one open read-only file with positioned reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace wexonda {

class FileSlot {
public:
    FileSlot() = default;
    ~FileSlot() { Close(); }
    FileSlot(const FileSlot&) = delete;
    FileSlot& operator=(const FileSlot&) = delete;

    // Closes what the slot held, then opens file read-only. False when it
    // cannot be opened or is not a regular file.
    bool Open(const std::filesystem::path& file);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    std::uint64_t Size() const { return size_; }

    // Reads up to n bytes from the 0-based offset; returns the count read
    // (0 past the end or on an error).
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t n) const;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    const char* map_ = nullptr;  // the whole file: mapped, or in whole_
    bool mapped_ = false;
    std::string whole_;
};

}  // namespace wexonda
