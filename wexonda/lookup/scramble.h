// The record scramble, a file-format constant shared by the database and
// update data files, the lookup-count file and the field-search words.
//
// Stored byte = plain byte XOR kScrambleMask XOR ((p + kScrambleAddend) mod
// kScrambleModulus), p the byte's 1-based position in its file. The operation
// is its own inverse.
#pragma once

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
    std::uint64_t term = (firstPosition + kScrambleAddend) % kScrambleModulus;
    for (std::size_t i = 0; i < n; ++i) {
        data[i] = static_cast<char>(static_cast<std::uint8_t>(data[i]) ^ kScrambleMask ^ static_cast<std::uint8_t>(term));
        if (++term == kScrambleModulus) term = 0;
    }
}

}  // namespace wexonda
