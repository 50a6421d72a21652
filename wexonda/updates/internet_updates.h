// The update-server dialogue and the download run: the login on a line
// socket, `Respond`, the per-month report connections, and `GetNeededFiles`
// with its in-process archive install. One object lives for the program's
// run and owns the sockets and the run; `FormInternetUpdates` is its view
// while the window is open.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/http_getter.h"
#include "platform/line_socket.h"
#include "wexonda/updates/download_file.h"
#include "wexonda/updates/update_archive.h"

namespace wexonda {

struct Session;

inline constexpr std::uint16_t kUpdateServerPort = 11111;

// `FormInternetUpdates`' controls.
class UpdatesView {
public:
    virtual ~UpdatesView() = default;
    virtual void SetStatus(std::string_view) {}  // txtStatus' whole text
    virtual void SetGetUpdatesEnabled(bool) {}   // CommandGetUpdates
    virtual void SetCloseEnabled(bool) {}        // CommandClose
    virtual void Redraw() {}
};

struct UpdatesSetup {
    platform::LineSocketFactory& sockets;
    platform::HttpGetter& http;
    DownloadViews& downloadViews;
    // Runs work after the event in hand has been handled.
    std::function<void(std::function<void()>)> post;
    // Runs the event loop for up to the milliseconds given (0: the waiting events only).
    std::function<void(int)> wait;
    std::uint16_t port = kUpdateServerPort;
    // The update status; empty: `AuditSuppFiles` on the system clock and the working directory.
    std::function<void()> audit = {};
    // `MenuDownload` enabled by the update status.
    std::function<void()> enableMenuDownload = {};
    ArchiveLimits limits = {};
};

class InternetUpdates final : private platform::LineSocketEvents {
public:
    InternetUpdates(Session& session, UpdatesSetup setup);
    ~InternetUpdates() override;
    InternetUpdates(const InternetUpdates&) = delete;
    InternetUpdates& operator=(const InternetUpdates&) = delete;

    // nullptr when the window goes; what it showed is kept for the next one.
    void SetView(UpdatesView* view);

    void Form_Load();
    void Form_Unload();
    void CommandGetUpdates_Click();
    // One message received on the login connection.
    void Respond(std::string_view message);
    void GetNeededFiles(const std::string& baseURL);

    // A download run is in progress (the window's Close waits for its end).
    bool Running() const { return running_; }
    const std::string& Status() const { return status_; }
    // Blocks until an archive install in progress has ended (the shutdown).
    void WaitForInstall();

private:
    class Report;

    void setStatus(std::string_view text);
    void appendStatus(std::string_view text);
    void setGetUpdatesEnabled(bool enabled);
    void sendLogin(std::string_view bytes);
    void reportMonth(const std::string& month);
    ArchiveOutcome install(const std::string& month);
    bool monthDataPresent(const std::string& month) const;
    void removeArchive();

    void SocketConnected() override;
    void SocketDataArrival(std::string_view data) override;
    void SocketSendComplete() override;
    void SocketClosed() override;
    void SocketError(int number, std::string_view description) override;

    Session& session_;
    UpdatesSetup setup_;
    UpdatesView nullView_;
    UpdatesView* view_ = &nullView_;
    std::unique_ptr<platform::LineSocket> login_;
    std::vector<std::unique_ptr<Report>> reports_;
    std::string status_;
    bool getUpdatesEnabled_ = true;
    // The database's month yyyymm, taken once by Get Updates.
    std::string databaseMonth_;
    bool running_ = false;
    bool runQueued_ = false;
    std::thread installer_;
    std::atomic<bool> installDone_{false};
};

}  // namespace wexonda
