// Fakes of the platform services for tests: scripted prompts, a recording
// opener, an exit hook that throws, and a log kept in memory.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/exit_hook.h"
#include "platform/opener.h"
#include "platform/prompts.h"
#include "wexonda/base/drive_search.h"
#include "wexonda/base/log.h"

namespace testing_support {

class FakePrompts final : public platform::Prompts {
public:
    struct Shown {
        std::string kind;  // "message", "ask", "input" or "beep"
        std::string text;
        std::string title;
        platform::Icon icon = platform::Icon::None;
        platform::Buttons buttons = platform::Buttons::Ok;
        bool masked = false;
    };

    // Answers handed out in order; when they run out, Ask gives
    // defaultAnswer and Input gives nullopt.
    std::deque<platform::Answer> answers;
    std::deque<std::optional<std::string>> inputs;
    platform::Answer defaultAnswer = platform::Answer::Cancel;
    std::vector<Shown> shown;

    void Message(std::string_view text, std::string_view title, platform::Icon icon) override;
    platform::Answer Ask(std::string_view text, platform::Buttons buttons, std::string_view title,
                         platform::Icon icon) override;
    std::optional<std::string> Input(std::string_view prompt, std::string_view title,
                                     std::string_view defaultText, bool masked) override;
    void Beep() override { shown.push_back(Shown{.kind = "beep", .text = {}, .title = {}}); }
};

class FakeOpener final : public platform::Opener {
public:
    std::vector<std::string> urls;
    std::vector<std::filesystem::path> files;
    // What OpenFile answers: false stands for a desktop with no program for
    // the file.
    bool opensFiles = true;
    void OpenUrl(std::string_view address) override { urls.emplace_back(address); }
    bool OpenFile(const std::filesystem::path& file) override
    {
        files.push_back(file);
        return opensFiles;
    }
};

class FakeExitHook final : public platform::ExitHook {
public:
    std::vector<int> calls;
    void EndProgram(int code) override
    {
        calls.push_back(code);
        throw platform::ProgramEnded{code};
    }
};

class MemoryLogSink final : public wexonda::LogSink {
public:
    std::string content;
    void Append(std::string_view bytes) override { content.append(bytes); }
    void Reset(std::string_view bytes) override { content.assign(bytes); }
    // The complete lines (CR LF removed), in order.
    std::vector<std::string> Lines() const;
};

class FakeDriveSearchView final : public wexonda::DriveSearchView {
public:
    int driveBoxRefreshes = 0;
    void RefreshDriveBox() override { ++driveBoxRefreshes; }
};

}  // namespace testing_support
