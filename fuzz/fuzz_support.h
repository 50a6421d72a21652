// Shared pieces of the fuzz targets: the input cut into parts, prompt answers
// scripted from bytes, file helpers and the invariant check that ends a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompts.h"

namespace fuzzing {

// The line that separates the parts of a multi-part input; the seeds are
// written with it too (scripts/fuzz, fuzz/seeds/).
inline constexpr std::string_view kPartSeparator = "\n#~#\n";

[[noreturn]] void Fail(const char* what, const char* file, int line);

// A broken invariant stops the run with abort(), which libFuzzer reports and
// keeps the input of, as it does a sanitizer report.
#define FUZZ_CHECK(condition) ((condition) ? static_cast<void>(0) : ::fuzzing::Fail(#condition, __FILE__, __LINE__))

// The input cut at each separator into exactly count parts: missing parts
// are empty, the last part keeps any further separators.
std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

// True when text holds a tag byte (181..255).
bool HasTagByte(std::string_view text);

// The answers a fake prompt hands out, one a byte: odd bytes Yes, even No.
std::deque<platform::Answer> AnswersFrom(std::string_view bytes);

// The text up to the first byte of cut (or the whole text).
std::string UpTo(std::string_view text, std::string_view cut);

// Writes the file (and its folders); a failure ends the run, for a file the
// target itself names.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// The same for a file the input names, which the system may refuse: false,
// and the run goes on.
bool TryWriteBytes(const std::filesystem::path& file, std::string_view bytes);
std::string ReadBytes(const std::filesystem::path& file);
bool Exists(const std::filesystem::path& file);
// Whether folder holds an entry whose name starts with prefix, such as a
// rewrite's temporary file ("notes.new" and its random part).
bool HoldsEntryStartingWith(const std::filesystem::path& folder, std::string_view prefix);

}  // namespace fuzzing
