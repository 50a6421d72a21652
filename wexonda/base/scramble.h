// The record scramble, a file-format constant shared by the database and
// update data files, the lookup-count file and the field-search words.
//
// Stored byte = plain byte XOR kScrambleMask XOR ((p + kScrambleAddend) mod
// kScrambleModulus), p the byte's 1-based position in its file. The operation
// is its own inverse.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace wexonda {

inline constexpr std::uint8_t kScrambleMask = 0x37;
inline constexpr std::uint64_t kScrambleAddend = 51;
inline constexpr std::uint64_t kScrambleModulus = 97;

constexpr std::uint8_t ScrambleByte(std::uint8_t byte, std::uint64_t position)
{
    return static_cast<std::uint8_t>(byte ^ kScrambleMask ^
                                     static_cast<std::uint8_t>((position + kScrambleAddend) % kScrambleModulus));
}

// A scrambled data file starts with 182: its first record's 181 at position 1.
static_assert(ScrambleByte(181, 1) == 182, "the scrambled marker");

// Scrambles or unscrambles n bytes in place; firstPosition is the 1-based file
// position of data[0].
inline void ScrambleBytes(char* data, std::size_t n, std::uint64_t firstPosition)
{
    // The mask and position terms laid out as a pad: a run of a whole number
    // of periods is one XOR with a slice of it, which the compiler turns into
    // wide operations instead of a byte loop with a wrapping counter.
    constexpr std::size_t kPeriods = 16;
    constexpr std::size_t kRun = kPeriods * kScrambleModulus;
    static constexpr std::array<std::uint8_t, kRun + kScrambleModulus> kPad = [] {
        std::array<std::uint8_t, kRun + kScrambleModulus> pad{};
        for (std::size_t i = 0; i < pad.size(); ++i) {
            pad[i] = static_cast<std::uint8_t>(kScrambleMask ^ static_cast<std::uint8_t>(i % kScrambleModulus));
        }
        return pad;
    }();
    const std::uint8_t* pad = kPad.data() + (firstPosition + kScrambleAddend) % kScrambleModulus;
    auto* bytes = reinterpret_cast<std::uint8_t*>(data);
    while (n > 0) {
        const std::size_t run = n < kRun ? n : kRun;
        for (std::size_t i = 0; i < run; ++i) bytes[i] ^= pad[i];
        bytes += run;
        n -= run;
    }
}

}  // namespace wexonda
