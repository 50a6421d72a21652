// Shared pieces of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fuzzing {

// Flushes before abort(), which does not flush stdio buffers, so the message is not lost.
void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz invariant broken at %s:%d: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    parts.reserve(count);
    // Stops after count - 1 cuts so the final part takes the rest. For example, "a\n#~#\nb" with
    // count 3 gives "a", "b" and then "" from the resize below.
    while (parts.size() + 1 < count) {
        std::size_t cut = rest.find(kPartSeparator);
        if (cut == std::string_view::npos) break;
        parts.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut + kPartSeparator.size());
    }
    parts.emplace_back(rest);
    parts.resize(count);
    return parts;
}

bool HasTagByte(std::string_view text)
{
    for (char c : text) {
        // The unsigned cast is needed because plain char may be signed, and bytes of 128 and above
        // would then compare as negative.
        if (static_cast<unsigned char>(c) >= 181) return true;
    }
    return false;
}

std::deque<platform::Answer> AnswersFrom(std::string_view bytes)
{
    std::deque<platform::Answer> answers;
    // Only the lowest bit counts: 'a' (97) gives Yes and 'b' (98) gives No.
    for (char c : bytes) answers.push_back((static_cast<unsigned char>(c) & 1) ? platform::Answer::Yes : platform::Answer::No);
    return answers;
}

std::string UpTo(std::string_view text, std::string_view cut)
{
    // With no cut byte, find_first_of gives npos and substr keeps the whole text. "K1ABC\r\nx"
    // with "\r\n" gives "K1ABC".
    return std::string(text.substr(0, text.find_first_of(cut)));
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes)
{
    if (!TryWriteBytes(file, bytes)) Fail("cannot write a fuzz file", __FILE__, __LINE__);
}

bool TryWriteBytes(const std::filesystem::path& file, std::string_view bytes)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // A folder that already exists sets no error. Only a real failure returns before the file is
    // opened.
    if (error) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check lets a failure during the final flush count too.
    out.close();
    return !out.fail();
}

std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A missing file leaves the stream failed, so the range is empty and the result is "".
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::filesystem::path& file)
{
    std::error_code ignored;
    return std::filesystem::exists(file, ignored);
}

bool HoldsEntryStartingWith(const std::filesystem::path& folder, std::string_view prefix)
{
    std::error_code ignored;
    // A missing folder sets ignored and yields an empty range, so the answer is false instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().filename().string().starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace fuzzing
