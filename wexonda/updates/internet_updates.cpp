// The update-server dialogue (prompts, login, replies, reports) and the
// download run over every due month.
#include "wexonda/updates/internet_updates.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/cp1252.h"
#include "platform/number_text.h"
#include "platform/server_text.h"
#include "platform/text.h"
#include "wexonda/base/log.h"
#include "wexonda/state/session.h"
#include "wexonda/updates/update_status.h"

namespace wexonda {

namespace {

// Shown when the database file has no date, or when the user does not confirm the month offered.
constexpr std::string_view kInstallDatabaseFirst =
    "Please exit the Wexonda Callsign Lookup program and install your current Wexonda database before downloading "
    "updates.";
// Compared exactly with a socket error's description. A match is replaced by kRefusedShown in
// SocketError.
constexpr std::string_view kRefusedText = "Connection is forcefully rejected";
constexpr std::string_view kRefusedShown =
    "Could not establish connection.  Possible Internet congestion, please try again later.";
// Shown before any prompt when the site file gives no update host.
constexpr std::string_view kUpdatesNotSetUp =
    "Updates are not set up: UPDATESERVERHOST= in wexonda-site.cfg is empty.";
// Milliseconds passed to setup_.wait on each poll while the installer thread runs.
constexpr int kInstallPollMs = 20;
// The status keeps its latest text only: a run appends to it, and a box of
// megabytes helps no one.
constexpr std::size_t kMaxStatusBytes = std::size_t{64} << 10;
// How long removeArchive keeps retrying before it gives up.
constexpr auto kArchiveRemovalTime = std::chrono::seconds(5);

// The time of day hh:mm:ss.
std::string timeOfDay()
{
    // Local time. If the conversion fails, a fixed all-zero time is returned.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return "00:00:00";
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// Used in the "not found" box so the user can check their system date. It is empty if the
// conversion fails.
std::string todayMonthDayYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return {};
    return platform::FormatDate(local, "mm-dd-yyyy");
}

// Turns yyyymm into yyyy-mm. The callers pass only six-character months.
std::string monthText(const std::string& month) { return month.substr(0, 4) + "-" + month.substr(4, 2); }

}  // namespace

// One report connection: connect, send the month, close after the send.
class InternetUpdates::Report final : public platform::LineSocketEvents {
public:
    // The report's own socket sends its events to this object. Start then connects to the update
    // host.
    Report(platform::LineSocketFactory& sockets, std::string message) : message_(std::move(message))
    {
        socket_ = sockets.Make(*this);
    }
    void Start(const std::string& host, std::uint16_t port) { socket_->Connect(host, port); }
    bool Finished() const { return finished_; }

private:
    // The report is sent as soon as the socket connects. A completed send, a close or an error
    // then ends the connection.
    void SocketConnected() override { socket_->Send(message_); }
    void SocketDataArrival(std::string_view) override {}
    void SocketSendComplete() override { end(); }
    void SocketClosed() override { end(); }
    // A report that cannot be made is dropped without a word.
    void SocketError(int, std::string_view) override { end(); }
    // Marks the report finished; reportMonth drops finished reports on its next call.
    void end()
    {
        socket_->Close();
        finished_ = true;
    }

    std::string message_;
    std::unique_ptr<platform::LineSocket> socket_;
    bool finished_ = false;
};

// One login socket serves every click. CommandGetUpdates_Click closes it before it reconnects.
InternetUpdates::InternetUpdates(Session& session, UpdatesSetup setup) : session_(session), setup_(std::move(setup))
{
    login_ = setup_.sockets.Make(*this);
}

InternetUpdates::~InternetUpdates()
{
    // The installer thread is joined before the sockets are destroyed.
    WaitForInstall();
    login_.reset();
    reports_.clear();
}

void InternetUpdates::WaitForInstall()
{
    // install joins its own thread before returning, so this normally has nothing left to join.
    if (installer_.joinable()) installer_.join();
}

void InternetUpdates::SetView(UpdatesView* view)
{
    // A null view gets the do-nothing view. The current status and button states are pushed to
    // whichever view is set, so a window attached midway shows them.
    view_ = view != nullptr ? view : &nullView_;
    view_->SetStatus(status_);
    view_->SetGetUpdatesEnabled(getUpdatesEnabled_);
    view_->SetCloseEnabled(!running_);
}

void InternetUpdates::setStatus(std::string_view text)
{
    // Keeps only the last kMaxStatusBytes of an over-long text; a 70000-byte text leaves its last
    // 65536 bytes.
    status_.assign(text.substr(text.size() > kMaxStatusBytes ? text.size() - kMaxStatusBytes : 0));
    view_->SetStatus(status_);
}

void InternetUpdates::appendStatus(std::string_view text)
{
    // The oldest text is dropped from the front once the cap is passed.
    status_.append(text);
    if (status_.size() > kMaxStatusBytes) status_.erase(0, status_.size() - kMaxStatusBytes);
    view_->SetStatus(status_);
}

void InternetUpdates::setGetUpdatesEnabled(bool enabled)
{
    getUpdatesEnabled_ = enabled;
    view_->SetGetUpdatesEnabled(enabled);
}

void InternetUpdates::Form_Load()
{
    WriteLog(session_, "Internet updates form loaded");
    // The button starts enabled each time the window loads.
    setGetUpdatesEnabled(true);
    setStatus(
        "Wexonda Internet Updates\r\nBe sure you are connected to the internet, then click the 'Get Updates' button "
        "to start downloading all the updates you need.");
}

void InternetUpdates::Form_Unload() { login_->Close(); }

// The checks run in this order: server host, database date and its confirmation, callsign,
// password, email, then the connection. Each early return leaves Get Updates enabled.
void InternetUpdates::CommandGetUpdates_Click()
{
    platform::Prompts& prompts = session_.services.prompts;
    Account& account = session_.account;

    // No server to ask: say so before asking the user anything.
    if (platform::TrimBlanksAndTabs(session_.site.UpdateServerHost).empty()) {
        prompts.Message(kUpdatesNotSetUp);
        return;
    }

    // The database is dated once: this month is the one the login carries.
    const std::optional<std::tm> dbTime = DatabaseFileTime(session_);
    if (!dbTime) {
        prompts.Message(kInstallDatabaseFirst);
        return;
    }
    // This yyyymm is the month the login string carries.
    databaseMonth_ = platform::FormatDate(*dbTime, "yyyymm");
    if (prompts.Ask("If you do not have your most current Wexonda database installed, it can cause download "
                    "problems.  Is " +
                        platform::FormatDate(*dbTime, "mmm yyyy") + " the date of your most current Wexonda CD?",
                    platform::Buttons::YesNo) != platform::Answer::Yes) {
        prompts.Message(kInstallDatabaseFirst);
        return;
    }

    // A kept password of exactly five characters is discarded, so the prompt below asks for it
    // again.
    if (account.AccountPassword.size() == 5) account.AccountPassword.clear();

    // Repeats until a callsign is accepted. A cancelled or empty first entry leaves the click.
    while (account.AccountUserName.empty()) {
        const std::optional<std::string> first = prompts.Input(
            "Please enter your CALLSIGN.  Be careful to type it exactly right, upper or lower case doesn't "
            "matter.\r\rCallsign:");
        if (!first || first->empty()) return;
        account.AccountUserName = *first;
        // An entry containing '@' is rejected and the prompt is shown again.
        if (first->find('@') != std::string::npos) {
            account.AccountUserName.clear();
            prompts.Message("It looks like you typed your e-mail address, please enter your CALLSIGN.");
            continue;
        }
        const std::string second = prompts.Input("Please confirm your callsign by typing it again:\r").value_or("");
        // The two entries are compared trimmed and upper-cased, so "ab1c " and "AB1C" match. A
        // mismatch clears the name and asks again.
        if (platform::UpperCase1252(platform::TrimBlanks(*first)) !=
            platform::UpperCase1252(platform::TrimBlanks(second))) {
            prompts.Message(account.AccountUserName + ", " + second + "\r\n" +
                            "Sorry, you entered 2 different callsigns.  Please try again.");
            account.AccountUserName.clear();
        }
    }

    // A password is asked for when none is kept, or when its leading number reads as 0.
    if (account.AccountPassword.empty() || platform::LeadingNumber(account.AccountPassword) == 0) {
        account.AccountPassword =
            prompts
                .Input("Please enter your Wexonda PASSWORD.  Your password will be found on a sticker in the case "
                       "behind your latest Wexonda CD-ROM disc\r\rPassword:",
                       platform::kProgramTitle, {}, true)
                .value_or("");
        // Cleared each time a password is entered here.
        account.KeptProtectedPassword.clear();
    }

    WriteLog(session_, "User Name: " + account.AccountUserName);
    // A cancelled password prompt leaves the password empty and ends the click here.
    if (account.AccountPassword.empty()) return;

    // Optional. The kept address is offered as the default, and a cancel leaves the address empty.
    account.AccountEmail =
        prompts
            .Input("Please enter your current email address (optional.)  This will be used to help you when you have "
                   "trouble logging in, to let you know when your password is expiring, and to keep you informed "
                   "if there are any changes in the updates system.\r\rEmail address:",
                   platform::kProgramTitle, account.AccountEmail)
            .value_or("");

    if (account.AccountUserName.empty() || account.AccountPassword.empty()) {
        prompts.Message("To download Wexonda Updates, you must enter your callsign and password.");
        account.AccountUserName.clear();
        account.AccountPassword.clear();
        return;
    }

    prompts.Message(
        "Wexonda will now try to contact the server to download updates.  If you have a firewall program such as "
        "Norton Internet Security, it may pop up a box asking if you want to allow Wexonda to access the Internet.  "
        "Be sure to say Yes!",
        platform::kProgramTitle, platform::Icon::Information);

    // Get Updates stays disabled until the socket closes or a BADLOGIN or unknown reply re-enables
    // it.
    setGetUpdatesEnabled(false);
    setStatus("Connecting to Wexonda Server...");
    // Our own close is immediate: nothing to wait for.
    if (!login_->IsClosed()) login_->Close();
    const std::string& host = session_.site.UpdateServerHost;
    WriteLog(session_, "About to connect to updates server at " + host + ":" + platform::GeneralNumberText(setup_.port));
    // The rest happens in the socket events. SocketConnected sends HELLO, and each reply goes
    // through SocketDataArrival to Respond.
    login_->Connect(host, setup_.port);
}

void InternetUpdates::sendLogin(std::string_view bytes) { login_->Send(bytes); }

void InternetUpdates::Respond(std::string_view message)
{
    // The command is the first word, upper-cased; the rest is everything after the first blank, or
    // nothing when there is no blank.
    const std::size_t blank = message.find(' ');
    const std::string command = platform::UpperCaseAscii(message.substr(0, blank));
    const std::string_view rest = blank == std::string_view::npos ? std::string_view() : message.substr(blank + 1);
    const Account& account = session_.account;

    if (command == "HELLO") {
        setStatus("Sending Login Information...");
        // The peer's protocol carries the password in clear; it goes nowhere else.
        sendLogin("LOGINSTRING " + platform::UpperCase1252(account.AccountUserName + "*" + account.AccountPassword +
                                                           "*" + account.AccountEmail + "*" + databaseMonth_));
    } else if (command == "LOGINOK") {
        const std::size_t star = rest.find('*');
        // The base is the text after the first '*', or the whole rest when there is no '*'. For
        // "LOGINOK a*b" the base is "b". GetNeededFiles then adds month + ".exe" to it.
        const std::string base(star == std::string_view::npos ? rest : rest.substr(star + 1));
        setStatus("Callsign and Password OK, preparing to download updates.\r\n");
        sendLogin("BYE");
        // One run at a time, and never inside the handling of this message.
        if (!running_ && !runQueued_) {
            // runQueued_ keeps a second LOGINOK from queuing another run. The posted task checks
            // running_ again because a run may have started in the meantime.
            runQueued_ = true;
            setup_.post([this, base] {
                runQueued_ = false;
                if (!running_) GetNeededFiles(base);
            });
        }
    } else if (command == "BADLOGIN") {
        // Both credentials are cleared, so the next click asks for them again.
        session_.account.AccountUserName.clear();
        session_.account.AccountPassword.clear();
        // The server's text is shown bounded: anyone on the path can write it.
        const std::string shown = platform::ServerTextForBox(rest);
        setStatus(shown);
        session_.services.prompts.Message("The following error message was received: \r\r" + shown);
        sendLogin("BYE");
        setGetUpdatesEnabled(true);
    } else {
        // Any other reply is shown in bounded form, and the session ends.
        setStatus("Unknown response: " + platform::ServerTextForBox(message));
        sendLogin("BYE");
        setGetUpdatesEnabled(true);
    }
}

void InternetUpdates::SocketConnected() { sendLogin("HELLO"); }

// Each arrival of data is handled as one complete message.
void InternetUpdates::SocketDataArrival(std::string_view data) { Respond(data); }

// Beeps after each completed send on the login socket.
void InternetUpdates::SocketSendComplete() { session_.services.prompts.Beep(); }

void InternetUpdates::SocketClosed()
{
    // Re-enables the button on every close, including the close after BYE.
    setGetUpdatesEnabled(true);
    view_->Redraw();
}

void InternetUpdates::SocketError(int number, std::string_view description)
{
    // Only an exact match is replaced; any other description is shown as received.
    const std::string shown(description == kRefusedText ? kRefusedShown : description);
    WriteLog(session_, "Error: " + platform::GeneralNumberText(number) + ": " + shown);
    setStatus("Error #:" + platform::GeneralNumberText(number) + ", " + shown);
    // Closing here leaves the socket ready for the next click's Connect.
    login_->Close();
}

void InternetUpdates::reportMonth(const std::string& month)
{
    // Reports that have ended go; one still under way keeps its own socket.
    std::erase_if(reports_, [](const std::unique_ptr<Report>& report) { return report->Finished(); });
    // ReportMonth holds the month of the latest report.
    session_.updates.ReportMonth = month;
    // The message is "MONTHFILEDOWNLOADED", a blank, then callsign*month, sent on a new socket for
    // each report.
    auto report = std::make_unique<Report>(
        setup_.sockets, "MONTHFILEDOWNLOADED " + session_.account.AccountUserName + "*" + session_.updates.ReportMonth);
    report->Start(session_.site.UpdateServerHost, setup_.port);
    reports_.push_back(std::move(report));
}

ArchiveOutcome InternetUpdates::install(const std::string& month)
{
    const std::filesystem::path folder = session_.services.drives.WorkDir();
    const std::filesystem::path archive = folder / session_.updates.DownloadFileName;
    const std::string signer = session_.site.UpdateArchiveSigner;
    const ArchiveLimits limits = setup_.limits;
    // The thread writes this local by reference. The poll loop and the join below keep this frame
    // alive until the thread is done.
    ArchiveOutcome outcome = ArchiveOutcome::CannotRead;
    installDone_.store(false);
    // The unpacking runs beside the event loop, which stays live meanwhile.
    installer_ = std::thread([&outcome, archive, folder, month, signer, limits, this] {
        outcome = InstallArchiveFile(archive, folder, month, signer, limits);
        installDone_.store(true);
    });
    while (!installDone_.load()) setup_.wait(kInstallPollMs);
    WaitForInstall();
    return outcome;
}

bool InternetUpdates::monthDataPresent(const std::string& month) const
{
    // Compared case-insensitively: "yyyymm.dat" matches a file named "YYYYMM.DAT" in the working
    // directory.
    const std::string wanted = platform::UpperCaseAscii(month + ".dat");
    FolderUpdateDirectory directory(session_.services.drives.WorkDir());
    for (const std::string& name : directory.FileNames()) {
        if (platform::UpperCaseAscii(name) == wanted) return true;
    }
    return false;
}

void InternetUpdates::removeArchive()
{
    const std::filesystem::path archive = session_.services.drives.WorkDir() / session_.updates.DownloadFileName;
    // DownloadStartTime is reused as the start of the removal deadline.
    session_.updates.DownloadStartTime = std::chrono::steady_clock::now();
    for (;;) {
        std::error_code error;
        // Errors are ignored. Success is judged by checking the path itself with symlink_status,
        // so a link left at the path counts as still present.
        std::filesystem::remove(archive, error);
        if (!std::filesystem::exists(std::filesystem::symlink_status(archive, error))) return;
        // Gives up after kArchiveRemovalTime and leaves the file where it is.
        if (std::chrono::steady_clock::now() - session_.updates.DownloadStartTime > kArchiveRemovalTime) return;
    }
}

void InternetUpdates::GetNeededFiles(const std::string& baseURL)
{
    // running_ keeps a queued LOGINOK task from starting a second run, and Close stays disabled
    // until the end.
    running_ = true;
    view_->SetCloseEnabled(false);
    UpdateState& updates = session_.updates;
    auto audit = [this] {
        if (setup_.audit) {
            setup_.audit();
        } else {
            AuditSuppFiles(session_, setup_.enableMenuDownload);
        }
    };
    bool downloadFailed = false;
    bool extractionFailed = false;
    bool fileNotFound = false;

    WriteLog(session_, "GetNeededFiles");
    // The audit runs before the loop reads NeededFiles, and again after the loop.
    audit();
    for (int i = 1; i <= 12; ++i) {
        const std::string month = updates.NeededFiles[static_cast<std::size_t>(i)];
        // Only six-character entries are fetched; empty entries are skipped.
        if (month.size() != 6) continue;
        WriteLogStart(session_, timeOfDay() + ": Get " + month);
        updates.DownloadURL = baseURL + month + ".exe";
        updates.DownloadFileName = month + ".exe";
        appendStatus("Downloading " + monthText(month) + "...");

        // Each month gets a fresh transfer. Its yield runs waiting events without a delay.
        DownloadFile transfer(session_, DownloadSetup{setup_.http, setup_.downloadViews, [this] { setup_.wait(0); },
                                                      session_.services.drives.WorkDir(), setup_.limits.maxArchiveBytes});
        const std::string result = transfer.GetFile(updates.DownloadURL, updates.DownloadFileName);
        appendStatus(result + "\r\n");

        // The month is reported before extraction, whatever the extraction's outcome.
        if (result == kTransferOk) {
            reportMonth(month);
            WriteLog(session_, " -- " + timeOfDay() + " Transfer OK");
            appendStatus("Extracting files for " + monthText(month) + "...");
            const ArchiveOutcome outcome = install(month);
            // Success needs both an Installed outcome and the month's .dat file present in the
            // working directory.
            if (outcome == ArchiveOutcome::Installed && monthDataPresent(updates.DownloadFileName.substr(0, 6))) {
                WriteLog(session_, "  Extracted OK");
                appendStatus("OK.\r\n");
            } else {
                WriteLog(session_, "  Didn't extract properly");
                if (outcome != ArchiveOutcome::Installed) {
                    WriteLog(session_, "  " + std::string(DescribeArchiveOutcome(outcome)));
                }
                appendStatus("Could not extract files.\r\n");
                extractionFailed = true;
            }
            // The archive is removed whether or not its extraction succeeded.
            removeArchive();
        } else if (result == kTransferUnsuccessful) {
            WriteLog(session_, timeOfDay() + ": " + timeOfDay() + " Transfer unsuccessful");
            downloadFailed = true;
            // A box appears for each unsuccessful month, and the loop goes on to the next month.
            session_.services.prompts.Message(result);
        } else if (result == kFileNotFound || result == kCouldNotFindFile) {
            fileNotFound = true;
            appendStatus("The " + monthText(month) +
                         " monthly file wasn't found.  The monthly file may not be available for download yet.  We "
                         "allow 2 weeks for all the updates from last month to be processed.  Try again around the "
                         "middle of the following month.\r\n");
        } else {
            // An error text: the month failed, so the run does not end as complete.
            downloadFailed = true;
        }
    }

    platform::Prompts& prompts = session_.services.prompts;
    // Each kind of failure gets one summary box at the end of the run, however many months it
    // affected.
    if (downloadFailed) {
        prompts.Message(
            "One or more files could not be downloaded.  Check your Internet connection and try again.  If you need "
            "help, call us with this message on the screen.");
    }
    if (extractionFailed) {
        prompts.Message("One or more downloaded files could not be extracted.  Check your hard drive space and try "
                        "again.");
    }
    if (fileNotFound) {
        prompts.Message("One or more monthly files were not found on the Wexonda Internet server.  Is your system "
                        "date correct?: " +
                        todayMonthDayYear() + "\r\n" +
                        "Also, if it's early in the month, try again after the middle of the month.");
    }
    // Only a run with no failure ends with Get Updates still disabled.
    if (!downloadFailed && !extractionFailed && !fileNotFound) {
        appendStatus("Downloading complete.  Check the blue main Wexonda window for details.\r\n");
        setGetUpdatesEnabled(false);
    }

    // The main window's display is emptied, and the audit runs again on the files now present.
    session_.display.Set("");
    audit();
    WriteLog(session_, "End of GetNeededFiles");
    // Allows the next run and lets the window close again.
    running_ = false;
    view_->SetCloseEnabled(true);
}

}  // namespace wexonda
