// The map data files' reader: pread from a regular file into one chunk.
#include "wexonda/worldmap/layer_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_io.h"

namespace wexonda {

// Each field is two bytes, low byte first, joined and then read as signed. For example, bytes 0x10
// 0x0E give 3600 and 0xFF 0xFF give -1. Widening through unsigned char keeps sign extension out of
// the OR.
LineRecord DecodeLineRecord(const char* bytes)
{
    const auto field = [bytes](std::size_t at) {
        const auto low = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]));
        const auto high = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at + 1]));
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    };
    return {field(0), field(2), field(4)};
}

// The buffer holds at least kFirstChunk bytes even when a smaller largest chunk is asked for,
// since the first fill always asks for kFirstChunk.
LayerFileReader::LayerFileReader(std::size_t largestChunk)
    : buffer_(std::max(largestChunk, kFirstChunk)), chunk_(kFirstChunk)
{
}

LayerFileReader::~LayerFileReader()
{
    if (fd_ >= 0) ::close(fd_);
}

bool LayerFileReader::Open(const std::filesystem::path& file, std::string* reason)
{
    const platform::RegularFile opened = platform::OpenRegularFile(file.c_str(), O_RDONLY);
    if (opened.outcome == platform::RegularFileOpen::CannotOpen) {
        *reason = errno == ENOENT || errno == ENOTDIR ? "no file" : "cannot open the file";
        return false;
    }
    if (opened.fd < 0) {
        *reason = "not a file";
        return false;
    }
    fd_ = opened.fd;
    // The size is taken once at open, and fill never reads at or past it.
    size_ = static_cast<std::uint64_t>(opened.status.st_size);
    return true;
}

bool LayerFileReader::fill()
{
    if (fd_ < 0 || failed_) return false;
    // Advancing by the old length keeps bufferStart_ the file position of buffer_[0]. After a Seek
    // beyond the buffer, length_ is 0, so the next read starts at the seek offset.
    bufferStart_ += length_;
    length_ = 0;
    pos_ = 0;
    if (bufferStart_ >= size_) return false;
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer_.data(), chunk_, static_cast<off_t>(bufferStart_));
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failed_ = true;
            return false;
        }
        length_ = static_cast<std::size_t>(got);
        bytesRead_ += length_;
        // Each read doubles the next one, capped at the buffer size: 128, 256, and so on up to
        // 16384 by default.
        chunk_ = std::min(chunk_ * 2, buffer_.size());
        // A read of 0 bytes ends the file without setting failed_.
        return length_ > 0;
    }
}

bool LayerFileReader::ReadLine(Line& line)
{
    line = Line{};
    line_.clear();
    if (pos_ == length_ && !fill()) return false;
    line.start = bufferStart_ + pos_;
    bool tooLong = false;
    for (;;) {
        const char* begin = buffer_.data() + pos_;
        const std::size_t available = length_ - pos_;
        const void* found = std::memchr(begin, '\n', available);
        const std::size_t take = found ? static_cast<std::size_t>(static_cast<const char*>(found) - begin) : available;
        if (!tooLong) {
            // Past kMaxLine the collected text is dropped, but bytes are still consumed up to the
            // LF, so the next call starts on the following line.
            if (line_.size() + take > kMaxLine) {
                tooLong = true;
                line_.clear();
            } else {
                line_.append(begin, take);
            }
        }
        pos_ += take;
        if (found) {
            ++pos_;  // the LF
            break;
        }
        if (!fill()) break;  // a last line without a line end
    }
    // Only one CR before the LF is removed.
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    // text views line_, which the next ReadLine clears, so it is valid only until then.
    line.text = line_;
    line.tooLong = tooLong;
    // A last line without an LF still returns true unless a read failed.
    return !failed_;
}

std::size_t LayerFileReader::Read(char* out, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // Read takes bytes from the same buffer as ReadLine, so lines and records can be mixed
        // from one position.
        if (pos_ == length_ && !fill()) break;
        const std::size_t take = std::min(size - done, length_ - pos_);
        std::memcpy(out + done, buffer_.data() + pos_, take);
        pos_ += take;
        done += take;
    }
    return done;
}

void LayerFileReader::Seek(std::uint64_t offset)
{
    // A target inside the buffered window, its end included, only moves pos_ and keeps the buffer.
    if (offset >= bufferStart_ && offset - bufferStart_ <= length_) {
        pos_ = static_cast<std::size_t>(offset - bufferStart_);
        return;
    }
    bufferStart_ = offset;
    length_ = 0;
    pos_ = 0;
    // Any other target drops the buffer, and the next fill reads at offset with a small first
    // chunk.
    chunk_ = kFirstChunk;
}

}  // namespace wexonda
