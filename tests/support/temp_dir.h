// Temporary folders for tests, and a Session wired to fakes over them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/fakes.h"
#include "wexonda/state/session.h"

namespace testing_support {

// A fresh folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& file, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& file);

// A Session whose drives are folders of a temporary directory: root/C,
// root/D, ... for the letters given ("CD" maps C: and D:; a letter's folder
// is created), and whose working directory is root/work.
struct TestSession {
    explicit TestSession(std::string_view letters = "C");

    std::filesystem::path Drive(char letter) const { return dir.Path() / std::string(1, letter); }
    std::filesystem::path Work() const { return dir.Path() / "work"; }

    TempDir dir;
    FakePrompts prompts;
    FakeOpener opener;
    FakeExitHook exit;
    MemoryLogSink log;
    FakeDriveSearchView view;
    std::unique_ptr<platform::DriveMap> drives;
    std::unique_ptr<wexonda::Session> session;
};

}  // namespace testing_support
