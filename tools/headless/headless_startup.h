// The headless program the dev tools run: platform services that answer
// every question the same way and show every text on stderr, window ports
// that show nothing, and the start-up steps before the first lookup.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/exit_hook.h"
#include "platform/opener.h"
#include "platform/prompts.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/state/lookup_ports.h"
#include "wexonda/state/picture_view.h"
#include "wexonda/state/session.h"

namespace headless {

// Exit statuses of the tools: done is 0; standard output not written or
// another failure; a usage error; the program ended itself (the drive
// search's question answered Cancel).
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitProgramEnded = 3;

void WriteErr(std::string_view bytes);
// Raw bytes to standard output; "name=value" LF.
void WriteOut(std::string_view bytes);
void WriteValue(std::string_view name, std::string_view value);

// 0 when standard output was written whole; otherwise kExitFailure and a
// line on stderr.
int FinishOutput(std::string_view tool);

// run(argc, argv), with an exception that escapes it reported on stderr and
// ended with kExitFailure.
int RunTool(std::string_view tool, int (*run)(int, char**), int argc, char** argv);

// Answers Yes/No and OK/Cancel questions Yes (OK), or No (Cancel) when yes is
// false; Retry/Cancel always Cancel; input boxes are cancelled. Every text
// goes to stderr as "<tool>: [<kind>] <title>: <text>".
class AnsweringPrompts final : public platform::Prompts {
public:
    AnsweringPrompts(std::string tool, bool yes) : tool_(std::move(tool)), yes_(yes) {}

    void Message(std::string_view text, std::string_view title, platform::Icon) override;
    platform::Answer Ask(std::string_view text, platform::Buttons buttons, std::string_view title,
                         platform::Icon) override;
    std::optional<std::string> Input(std::string_view prompt, std::string_view title, std::string_view,
                                     bool masked) override;

private:
    void show(std::string_view kind, std::string_view title, std::string_view text) const;

    std::string tool_;
    bool yes_;
};

class IgnoringOpener final : public platform::Opener {
public:
    void OpenUrl(std::string_view) override {}
    bool OpenFile(const std::filesystem::path&) override { return true; }
};

// Ends the tool with kExitProgramEnded, standard output flushed.
class ToolExitHook final : public platform::ExitHook {
public:
    explicit ToolExitHook(std::string tool) : tool_(std::move(tool)) {}
    [[noreturn]] void EndProgram(int code) override;

private:
    std::string tool_;
};

// The main window's controls: keeps the status line and the callsign box.
class StatusView final : public wexonda::LookupView {
public:
    void SetStatusText(std::string_view text) override { statusText.assign(text); }
    void SetStatusColour(std::uint32_t colour) override { statusColour = colour; }
    std::string CallInputText() const override { return callInput; }

    std::string callInput;  // `CallInput` as typed
    std::string statusText;
    std::uint32_t statusColour = wexonda::kColourWhite;
};

// A picture box that takes every picture and shows none.
class AcceptingBox final : public wexonda::PictureBox {
public:
    bool Load(const std::filesystem::path&) override { return true; }
    void SetPlace(double, double, double width, double height) override { size_ = {width, height}; }
    void SetSize(double width, double height) override { size_ = {width, height}; }
    wexonda::PictureSize Size() const override { return size_; }

private:
    wexonda::PictureSize size_;
};

class AcceptingPictures final : public wexonda::PictureView {
public:
    wexonda::PictureBox& Flag() override { return flag_; }
    wexonda::PictureBox& Map() override { return map_; }
    wexonda::PictureBox& Photo() override { return photo_; }

private:
    AcceptingBox flag_;
    AcceptingBox map_;
    AcceptingBox photo_;
};

class RecordingWorldMap final : public wexonda::WorldMapPort {
public:
    void UpdateMap(std::string& latitude, std::string& longitude, std::string& label) override
    {
        destinations.push_back(latitude + "|" + longitude + "|" + label);
    }

    std::vector<std::string> destinations;
};

// A whole headless program in the working folder: drives from
// WEXONDA_DRIVES, the log "wexonda.log" there (appended to, never emptied),
// no HTTP getter (an online lookup fails as over a lost connection).
class HeadlessProgram {
public:
    HeadlessProgram(std::string tool, bool yes, const std::filesystem::path& workDir);
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    platform::DriveMap drives;
    AnsweringPrompts prompts;
    IgnoringOpener opener;
    ToolExitHook exitHook;
    wexonda::FileLogSink log;
    wexonda::Session session;
    StatusView view;
    AcceptingPictures pictures;
    RecordingWorldMap worldMap;
    wexonda::RecordDisplay presenter;
};

// What the start-up does before the first lookup, without emptying the log:
// the settings from "wexonda.cfg" in the working folder (defaults without
// one), the drive search, the country table and the update status (which, as
// at every start-up, deletes monthly update files older than the database).
void StartUp(wexonda::Session& session);

}  // namespace headless
