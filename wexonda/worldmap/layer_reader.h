// A bounded, buffered reader of one map data file: lines or fixed records
// from a file position, seeks that drop what lies between, and a count of
// the bytes taken from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wexonda {

// One 6-byte record of the line file "state.dat" (the layout of World Data
// Bank II point files): code, latitude and longitude in minutes of arc,
// each signed 16-bit little-endian.
struct LineRecord {
    std::int16_t code = 0;
    std::int16_t latitude = 0;
    std::int16_t longitude = 0;
};
inline constexpr std::size_t kLineRecordSize = 6;
LineRecord DecodeLineRecord(const char* bytes);

class LayerFileReader {
public:
    // Bytes asked of the file at a time: kFirstChunk after the open and
    // after every seek beyond what is buffered (about a header line and a
    // few points, so that a skipped block costs little more than its
    // header), doubling while the reading goes on up to the largest chunk.
    static constexpr std::size_t kFirstChunk = 128;
    static constexpr std::size_t kDefaultChunk = 16384;
    // A line longer than this is read to its end but handed out as too long.
    static constexpr std::size_t kMaxLine = 4096;

    explicit LayerFileReader(std::size_t largestChunk = kDefaultChunk);
    ~LayerFileReader();
    LayerFileReader(const LayerFileReader&) = delete;
    LayerFileReader& operator=(const LayerFileReader&) = delete;

    // Opens a regular file; false and *reason ("no file", "not a file",
    // "cannot open the file") otherwise.
    bool Open(const std::filesystem::path& file, std::string* reason);

    struct Line {
        std::string_view text;    // without its LF and one CR before it
        std::uint64_t start = 0;  // 0-based position of its first byte
        bool tooLong = false;     // text is empty then
    };
    // The next line; false at the end of the file or on a read error.
    bool ReadLine(Line& line);
    // Up to size bytes; returns how many were read (short at the end).
    std::size_t Read(char* out, std::size_t size);
    // The next read starts at offset (0-based); at or past the end, reads
    // find the end.
    void Seek(std::uint64_t offset);

    bool Failed() const { return failed_; }
    std::uint64_t BytesRead() const { return bytesRead_; }
    std::uint64_t Size() const { return size_; }

private:
    bool fill();

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::vector<char> buffer_;
    std::size_t chunk_ = kFirstChunk;  // the next fill's size
    std::uint64_t bufferStart_ = 0;  // file position of buffer_[0]
    std::size_t length_ = 0;         // bytes valid in buffer_
    std::size_t pos_ = 0;            // next byte to hand out
    bool failed_ = false;
    std::uint64_t bytesRead_ = 0;
    std::string line_;
};

}  // namespace wexonda
