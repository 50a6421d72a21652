// The wildcard pattern matcher: the pattern is turned into one token per
// byte it matches, then matched with the usual backtrack to the last "*".
#include "wexonda/fieldsearch/like.h"

#include <cstddef>

namespace wexonda {

namespace {

unsigned char byteAt(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

}  // namespace

// Each token stands for one matched byte except a Run; a bracket list becomes a single Set token
// of 256 bits. A malformed list sets valid_ and returns with the tokens read so far, which Matches
// never uses.
LikePattern::LikePattern(std::string_view pattern)
{
    std::size_t i = 0;
    while (i < pattern.size()) {
        const unsigned char c = byteAt(pattern, i);
        Token token;
        if (c == '*') {
            token.kind = Kind::Run;
            ++i;
        } else if (c == '?') {
            token.kind = Kind::One;
            ++i;
        } else if (c == '#') {
            token.kind = Kind::Digit;
            ++i;
        } else if (c == '[') {
            const std::size_t close = pattern.find(']', i + 1);
            if (close == std::string_view::npos) {
                valid_ = false;
                return;
            }
            std::size_t from = i + 1;
            // Only a "!" right after "[" negates; in "[A!]" it is listed as itself.
            const bool negate = from < close && pattern[from] == '!';
            if (negate) ++from;
            if (from == close) {  // "[]" or "[!]"
                valid_ = false;
                return;
            }
            std::bitset<256> listed;
            for (std::size_t k = from; k < close; ++k) {
                const unsigned char low = byteAt(pattern, k);
                // "X-Y" is a range unless the "-" is the list's last byte.
                if (k + 2 < close && pattern[k + 1] == '-') {
                    const unsigned char high = byteAt(pattern, k + 2);
                    if (high < low) {
                        valid_ = false;
                        return;
                    }
                    // An unsigned counter, so a range ending at byte 255 stops instead of
                    // wrapping.
                    for (unsigned b = low; b <= high; ++b) listed.set(b);
                    k += 2;
                } else {
                    listed.set(low);
                }
            }
            token.kind = Kind::Set;
            token.set = negate ? ~listed : listed;
            i = close + 1;
        } else {
            token.kind = Kind::Set;
            token.set.set(c);
            ++i;
        }
        tokens_.push_back(token);
    }
    // Each "*" resets tail_, so it ends as the count after the last one: for "A*B?C" fixed_ is 4
    // and tail_ 3.
    for (const Token& token : tokens_) {
        if (token.kind == Kind::Run) {
            tail_ = 0;
        } else {
            ++fixed_;
            ++tail_;
        }
    }
}

bool LikePattern::Matches(std::string_view text) const
{
    if (!valid_) return false;
    const auto takes = [&](const Token& token, unsigned char c) {
        switch (token.kind) {
        case Kind::One: return true;
        case Kind::Digit: return c >= '0' && c <= '9';
        case Kind::Set: return token.set.test(c);
        case Kind::Run: break;
        }
        return false;
    };
    if (text.size() < fixed_) return false;
    // The last tail_ bytes are checked against the last tokens first; with "*ON" against "BOSTON"
    // they are N, then O.
    for (std::size_t k = 1; k <= tail_; ++k) {
        if (!takes(tokens_[tokens_.size() - k], byteAt(text, text.size() - k))) return false;
    }
    std::size_t t = 0;  // next token
    std::size_t s = 0;  // next text byte
    std::size_t starToken = std::string_view::npos;
    std::size_t starText = 0;
    // On a mismatch the scan goes back to the token after the last "*" and lets that "*" take one
    // more byte; with no "*" seen the text fails.
    while (s < text.size()) {
        if (t < tokens_.size() && tokens_[t].kind == Kind::Run) {
            starToken = t++;
            starText = s;
        } else if (t < tokens_.size() && takes(tokens_[t], byteAt(text, s))) {
            ++t;
            ++s;
        } else if (starToken != std::string_view::npos) {
            t = starToken + 1;
            s = ++starText;
        } else {
            return false;
        }
    }
    while (t < tokens_.size() && tokens_[t].kind == Kind::Run) ++t;
    return t == tokens_.size();
}

bool Like(std::string_view text, std::string_view pattern) { return LikePattern(pattern).Matches(text); }

}  // namespace wexonda
