// The wildcard patterns of the field search, matched against whole words
// byte by byte: "*" any run (also empty), "?" one byte, "#" one digit,
// "[...]" one byte of the list, "[!...]" one byte not in it, "X-Y" inside a
// list the bytes from X to Y by code; every other byte matches itself.
// A "-" first or last in a list, and a "!" not first, stand for themselves.
// An unclosed "[", an empty list ("[]" or "[!]") or a reversed range makes
// the whole pattern match nothing.
#pragma once

#include <bitset>
#include <cstddef>
#include <string_view>
#include <vector>

namespace wexonda {

class LikePattern {
public:
    explicit LikePattern(std::string_view pattern);
    bool Matches(std::string_view text) const;
    // False when the pattern is malformed and so matches nothing.
    bool Valid() const { return valid_; }

private:
    enum class Kind { Run, One, Digit, Set };
    struct Token {
        Kind kind = Kind::One;
        std::bitset<256> set;  // Kind::Set: the bytes it takes
    };
    std::vector<Token> tokens_;
    // Tokens that take exactly one byte, and how many of them follow the
    // last "*" (all of them when there is none): those must take the text's
    // last bytes, which rejects most words before any backtracking.
    std::size_t fixed_ = 0;
    std::size_t tail_ = 0;
    bool valid_ = true;
};

// LikePattern(pattern).Matches(text).
bool Like(std::string_view text, std::string_view pattern);

}  // namespace wexonda
