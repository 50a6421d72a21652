// One HTTP transfer of a monthly archive into the working directory, with
// the download window's progress, the one-second elapsed-time tick and
// Cancel: `GetFile`, its state handler and the receive loop. The window is
// a view; without one the transfer runs headless.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http_getter.h"

namespace wexonda {

struct Session;
class DownloadFile;

enum class DownloadLabel { FileName, Total, Elapsed, Received, BytesPerSecond, MinutesLeft };

// `FormDownloadFile`'s controls as the transfer drives them.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void SetLabel(DownloadLabel, std::string_view) {}
    virtual void SetStatus(std::string_view) {}  // txtStatus
    virtual void SetCancelEnabled(bool) {}       // CommandCancel
    virtual void SetCaption(std::string_view) {}
    // PictureProgress: emptied with its horizontal scale, then filled to received.
    virtual void ClearProgress(std::uint64_t) {}
    virtual void SetProgress(std::uint64_t) {}
    virtual void SetTimerRunning(bool) {}  // Timer1, calling DownloadFile::Timer1_Timer
};

// Opens (shows) the window of one transfer; the transfer destroys it at its end.
class DownloadViews {
public:
    virtual ~DownloadViews() = default;
    virtual std::unique_ptr<DownloadView> Open(DownloadFile& transfer) = 0;
};

class HeadlessDownloadViews final : public DownloadViews {
public:
    std::unique_ptr<DownloadView> Open(DownloadFile&) override { return std::make_unique<DownloadView>(); }
};

struct DownloadSetup {
    platform::HttpGetter& http;
    DownloadViews& views;
    // Lets the event loop run the events that are waiting.
    std::function<void()> yield;
    // Where `DownloadFileName` is written (the working directory).
    std::filesystem::path folder;
    // A longer announced body is refused before a byte is written.
    std::uint64_t maxBytes = std::uint64_t{256} << 20;
};

// The result texts of GetFile besides the error texts.
inline constexpr std::string_view kTransferOk = "Transfer OK";
inline constexpr std::string_view kTransferUnsuccessful = "Transfer unsuccessful";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kCouldNotFindFile = "Could not find file.\r\n";

class DownloadFile {
public:
    DownloadFile(Session& session, DownloadSetup setup);
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // Fetches url into the session's DownloadFileName; fileName labels the
    // window. The result is the transfer's final status text.
    std::string GetFile(const std::string& url, const std::string& fileName);

    void Inet1_StateChanged(int state);
    void CommandCancel_Click();
    void Timer1_Timer();

    const std::string& Status() const { return status_; }
    bool CancelEnabled() const { return cancelEnabled_; }

private:
    void setStatus(std::string_view text);
    void setCancelEnabled(bool enabled);
    std::string startError(int number, std::string_view description);
    void receive();

    Session& session_;
    DownloadSetup setup_;
    std::unique_ptr<DownloadView> view_;
    std::unique_ptr<platform::HttpStream> stream_;
    std::string status_;
    bool cancelEnabled_ = false;
};

// The elapsed-time text: "00:09", "01:15", "1:02:05" (hours past 24 wrap).
std::string MakeNiceTime(double seconds);

}  // namespace wexonda
