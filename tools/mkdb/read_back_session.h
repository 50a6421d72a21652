// A session for the writers' read-back checks: one folder mapped as drive X:
// and as the working directory, with platform services that show nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/opener.h"
#include "platform/prompts.h"
#include "wexonda/state/log_sink.h"
#include "wexonda/state/session.h"

namespace mkdb {

// Local stand-ins for the platform services the read-back check needs: it
// opens the files itself and shows nothing.
class SilentPrompts final : public platform::Prompts {
public:
    void Message(std::string_view, std::string_view, platform::Icon) override {}
    platform::Answer Ask(std::string_view, platform::Buttons, std::string_view, platform::Icon) override
    {
        return platform::Answer::Cancel;
    }
    std::optional<std::string> Input(std::string_view, std::string_view, std::string_view, bool) override
    {
        return std::nullopt;
    }
};

class NoOpener final : public platform::Opener {
public:
    void OpenUrl(std::string_view) override {}
    bool OpenFile(const std::filesystem::path&) override { return true; }
};

class ThrowingExit final : public platform::ExitHook {
public:
    void EndProgram(int code) override { throw platform::ProgramEnded{code}; }
};

// The session over one folder, mapped as drive X: and as the working
// directory, in which the read-back opens a pair.
struct ReadBackSession {
    explicit ReadBackSession(const std::filesystem::path& folder)
        : drives("X=" + folder.string(), folder),
          session(wexonda::Services{drives, prompts, opener, exit, log})
    {
        session.lookup.DatabaseDrive = "X:";
    }

    platform::DriveMap drives;
    SilentPrompts prompts;
    NoOpener opener;
    ThrowingExit exit;
    wexonda::DiscardLogSink log;
    wexonda::Session session;
};

}  // namespace mkdb
