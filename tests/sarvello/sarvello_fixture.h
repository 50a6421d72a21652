// The copy utility over temporary drives: a CD image with the program
// folder's texts and a small database, a scripted window, and the utility's
// state wired to fake prompts and a fake exit hook.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drive_map.h"
#include "sarvello/core/copy_run.h"
#include "sarvello/core/sarvello_state.h"
#include "tests/support/fakes.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// The window as the run sees it, recording what it is shown.
class ScriptedSarvelloView final : public sarvello::SarvelloView {
public:
    std::string destination = "C:";
    std::string source;
    std::string status;
    std::string caption = "&Copy Files";
    bool database = true;
    bool flags = true;
    bool maps = true;
    bool photos = true;
    std::vector<std::string> statuses;  // every status shown, in order
    std::vector<std::pair<std::int64_t, std::int64_t>> bars;
    int barClears = 0;
    int yields = 0;
    std::function<void()> onYield;

    std::string DestinationText() const override { return destination; }
    void SetDestinationText(std::string_view text) override { destination = text; }
    void SetSourceCaption(std::string_view text) override { source = text; }
    void SetStatus(std::string_view text) override
    {
        status = text;
        statuses.emplace_back(text);
    }
    void SetCopyCaption(std::string_view text) override { caption = text; }
    bool CopyDatabaseTicked() const override { return database; }
    bool CopyFlagsTicked() const override { return flags; }
    bool CopyMapsTicked() const override { return maps; }
    bool CopyPhotosTicked() const override { return photos; }
    void ShowBar(std::int64_t total, std::int64_t done) override { bars.emplace_back(total, done); }
    void ClearBar() override { ++barClears; }
    void Yield() override
    {
        ++yields;
        if (onYield) onYield();
    }
};

// Bytes of a given length that differ from file to file.
inline std::string PatternBytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 16);
    }
    return bytes;
}

// A CD under root: "\wexonda\" with the seven texts, the marker and the
// installer's program, "\ham0\" with the database files (wexonda.dat of
// datSize bytes), two biographies in "\ham0\bios\A\" and one in "\1\", the
// photo list and a photo, one flag and one map.
inline void WriteTestCd(const std::filesystem::path& root, std::size_t datSize = 3000)
{
    const std::filesystem::path program = root / "wexonda";
    unsigned seed = 1;
    for (std::string_view name : sarvello::kProgramTexts) {
        WriteFile(program / name, PatternBytes(50 + seed * 7, seed));
        ++seed;
    }
    WriteFile(program / "sarvello.exe", "marker");
    WriteFile(program / "setup" / "wexonda.exe", "installer");
    const std::filesystem::path ham0 = root / "ham0";
    for (std::string_view name : sarvello::kDatabaseFiles) {
        WriteFile(ham0 / name, PatternBytes(name == "wexonda.dat" ? datSize : 20 + seed, seed));
        ++seed;
    }
    WriteFile(ham0 / "bios" / "A" / "K1ABA.txt", "K1ABA's biography\r\n");
    WriteFile(ham0 / "bios" / "A" / "W2XYA.txt", "W2XYA's biography\r\n");
    WriteFile(ham0 / "bios" / "1" / "KA0AA1.txt", "");
    WriteFile(ham0 / "photos" / "photos.txt", "K1ABA\r\n");
    WriteFile(ham0 / "photos" / "A" / "K1ABA.jpg", PatternBytes(700, 99));
    WriteFile(ham0 / "flags" / "us.gif", PatternBytes(300, 98));
    WriteFile(ham0 / "maps" / "us.gif", PatternBytes(400, 97));
}

// Drives C: (the hard disk) and E: (the CD) in a temporary folder, with
// the utility's state over them; D: is mapped to a folder that is not
// there (an empty CD drive).
struct SarvelloFixture {
    explicit SarvelloFixture(std::size_t datSize = 3000)
    {
        std::filesystem::create_directories(Drive('C'));
        std::filesystem::create_directories(Drive('E'));
        WriteTestCd(Drive('E'), datSize);
        drives = std::make_unique<platform::DriveMap>(
            "C=" + Drive('C').string() + ";D=" + Drive('D').string() + ";E=" + Drive('E').string(), dir.Path());
        state = std::make_unique<sarvello::Sarvello>(*drives, prompts, exit);
        state->view = &view;
        state->CopySource = "E:";
        state->yieldInterval = std::chrono::nanoseconds(0);
        // Plenty of room on any drive that is mapped.
        state->diskFree = [](const platform::DriveMap& map, std::string_view drive) -> std::optional<sarvello::DiskFree> {
            if (drive.size() != 2 || drive[1] != ':' || !map.Root(drive[0])) return std::nullopt;
            return sarvello::DiskFree{1, 4096, 500000};
        };
    }
    ~SarvelloFixture() { sarvello::CloseAllFiles(*state); }

    std::filesystem::path Drive(char letter) const { return dir.Path() / std::string(1, letter); }

    // The message texts shown, in order.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const FakePrompts::Shown& shown : prompts.shown) texts.push_back(shown.text);
        return texts;
    }

    TempDir dir;
    FakePrompts prompts;
    FakeExitHook exit;
    ScriptedSarvelloView view;
    std::unique_ptr<platform::DriveMap> drives;
    std::unique_ptr<sarvello::Sarvello> state;
};

}  // namespace testing_support
