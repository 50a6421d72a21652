// The index lines laid out in the order the index search's binary search
// probes them, so that an index held in memory is searched with few cache
// misses; and building that layout from the lines read in ascending order.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace wexonda {

// Slot 0 holds line 0 and slot k (from 1) the line the search probes at node
// k of its tree, whose two children are slots 2k and 2k + 1. The lines one
// probe may lead to next then lie side by side, so they come from memory
// together, and the first levels share a few blocks.
//
// The search halves the lines still in question at every probe, so every
// level of its tree is full but the last: slots 1 .. full - 1 are all taken
// (full a power of two) and of the last level's slots full .. 2 full - 1
// only some. Those are kept packed after the full levels, in slot order,
// and a bit per last-level slot says which are taken: the image then holds
// exactly the index's lines, followed by the bits and, per 64 of them, how
// many are set before.
class SearchOrder {
public:
    static constexpr std::uint64_t kLineLength = 26;

    // image: what BuildSearchOrder made of count lines; it must outlive the
    // order, which reads it in place.
    SearchOrder(const std::string& image, std::uint64_t count)
        : image_(image.data()), count_(count), full_(fullSlots(count)), ranks_(ranksOffset(count))
    {
    }
    SearchOrder(std::string&&, std::uint64_t) = delete;

    // The line of slot k; k must be a node of the search's tree.
    const char* Line(std::uint64_t k) const { return image_ + place(k) * kLineLength; }

    // Asks the processor for the slots four levels below slot k (sixteen
    // lines side by side), so that their reads from memory overlap with the
    // probes above them instead of following one another.
    void PrefetchBelow(std::uint64_t k) const
    {
        const std::uint64_t below = 16 * k;
        if (below >= 2 * full_) return;
        const std::uint64_t first = below < full_ ? below : full_ + rank(below - full_);
        if (first >= count_) return;
        const std::uint64_t end = (count_ < first + 16 ? count_ : first + 16) * kLineLength;
        for (std::uint64_t at = first * kLineLength; at < end; at += 64) __builtin_prefetch(image_ + at);
        __builtin_prefetch(image_ + end - 1);
    }

    // The largest power of two at or below count: the tree of the count - 1
    // lines after line 0 fills every level above that slot.
    static std::uint64_t fullSlots(std::uint64_t count)
    {
        std::uint64_t full = 1;
        while (2 * full <= count) full *= 2;  // 2 full - 1 slots fit count - 1 lines
        return full;
    }
    // Where the bits start: after the lines, on a word boundary.
    static std::uint64_t ranksOffset(std::uint64_t count) { return (count * kLineLength + 7) / 8 * 8; }
    // The image's whole size: per 64 last-level slots a word of bits and a
    // word of set bits before it.
    static std::uint64_t imageBytes(std::uint64_t count)
    {
        return ranksOffset(count) + (fullSlots(count) + 63) / 64 * 16;
    }

private:
    std::uint64_t word(std::uint64_t at) const
    {
        std::uint64_t value;
        std::memcpy(&value, image_ + at, sizeof value);
        return value;
    }
    // Taken last-level slots before bit.
    std::uint64_t rank(std::uint64_t bit) const
    {
        const std::uint64_t at = ranks_ + bit / 64 * 16;
        const std::uint64_t below = (std::uint64_t{1} << (bit % 64)) - 1;
        return word(at + 8) + static_cast<std::uint64_t>(__builtin_popcountll(word(at) & below));
    }
    std::uint64_t place(std::uint64_t k) const { return k < full_ ? k : full_ + rank(k - full_); }

    const char* image_;
    std::uint64_t count_;
    std::uint64_t full_;
    std::uint64_t ranks_;
};

// Reads lines [first, first + n) of the index into `into`, n * 26 bytes;
// false stops the building.
using IndexLineReader = std::function<bool(std::uint64_t first, std::uint64_t n, char* into)>;

// The search order of an index of count lines (at least 1), read front to
// back through read, at most blockLines lines at a time, straight into
// place. Null when count is 0 or a read fails.
std::shared_ptr<const std::string> BuildSearchOrder(std::uint64_t count, std::uint64_t blockLines,
                                                    const IndexLineReader& read);

}  // namespace wexonda
