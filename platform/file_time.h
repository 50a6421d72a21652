// A file's modification time as the local calendar shows it, the form every
// date the program prints or compares of a file starts from.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>

namespace platform {

// nullopt when the file cannot be examined (missing, no permission) or its
// time has no local calendar form. Links are followed.
std::optional<std::tm> LocalModificationTime(const std::filesystem::path& file);

}  // namespace platform
