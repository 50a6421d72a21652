// Temporary folders and a Session over them.
#include "tests/support/temp_dir.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace testing_support {

// Tries up to 100 random names under the system temporary folder. create_directory returns false
// when the name already exists, so a clash just draws another name; after 100 clashes the
// constructor throws.
TempDir::TempDir()
{
    std::random_device random;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = base / ("wexonda-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind without notice.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes)
{
    // Missing parent folders are created first, and an existing file is truncated.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A missing or unreadable file gives an empty string, with no error.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// For letters "CD" the spec becomes "C=<root>/C;D=<root>/D", and each folder is created. The
// DriveMap must exist before the Session, because the Session's services are built from *drives.
TestSession::TestSession(std::string_view letters)
{
    std::string spec;
    for (char letter : letters) {
        std::filesystem::create_directories(Drive(letter));
        if (!spec.empty()) spec += ';';
        spec += std::string(1, letter) + "=" + Drive(letter).string();
    }
    std::filesystem::create_directories(Work());
    drives = std::make_unique<platform::DriveMap>(spec, Work());
    session = std::make_unique<wexonda::Session>(wexonda::Services{*drives, prompts, opener, exit, log});
    // Lookups that search drives report to the fake view, which tests can inspect.
    session->lookup.driveSearchView = &view;
}

}  // namespace testing_support
