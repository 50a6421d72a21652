// The transfer of one monthly archive: state texts, the receive loop and its
// classification of the result.
#include "wexonda/updates/download_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/file_io.h"
#include "platform/line_socket.h"
#include "platform/number_text.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

using Clock = std::chrono::steady_clock;

// Only the first read asks for this many bytes; after that each read asks for as many bytes as the
// previous read delivered, and a read that delivers nothing ends the loop.
constexpr std::size_t kFirstRead = 4096;
// More than this many bytes is needed before a transfer counts as a file.
constexpr std::uint64_t kSmallestFile = 10000;

// Added to a start error only when the socket reports host-not-found; the two leading spaces
// separate it from the description before it.
constexpr std::string_view kFirewallText =
    "  A 'firewall' program such as Windows Firewall, Zone Alarm, or Norton Internet Security may be blocking "
    "Wexonda from connecting to the Internet.  Try temporarily disabling any such programs before downloading "
    "Wexonda updates.";

// The raw header as a whole number: digits only, else 0 (a value too large
// to hold is as good as none).
std::uint64_t announcedLength(std::string_view raw)
{
    // An empty header or one longer than 18 characters counts as no length. 18 digits stay below
    // 10^18, so the multiply below cannot overflow a 64-bit value. A zero from here leads receive
    // to the "could not find file" path.
    if (raw.empty() || raw.size() > 18) return 0;
    std::uint64_t value = 0;
    for (char c : raw) {
        if (c < '0' || c > '9') return 0;
        // Builds the number digit by digit; for example, "4096" goes 4, 40, 409, 4096. Any sign,
        // blank or other non-digit gives 0.
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// Every count below 2^53 converts to double exactly, so the grouped text shows the count
// unchanged.
std::string grouped(std::uint64_t value) { return platform::FormatNumber(static_cast<double>(value), "###,###,###"); }

// Pads single-digit values with one zero: 9 gives "09" and 75 gives "75". A value of three or more
// digits is returned whole, not cut.
std::string twoDigits(long long value)
{
    const std::string digits = std::to_string(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

}  // namespace

DownloadFile::DownloadFile(Session& session, DownloadSetup setup) : session_(session), setup_(std::move(setup)) {}

// The text is kept in status_ even with no window open, because GetFile returns it as its result.
// view_ is null outside GetFile.
void DownloadFile::setStatus(std::string_view text)
{
    status_.assign(text);
    if (view_) view_->SetStatus(status_);
}

void DownloadFile::setCancelEnabled(bool enabled)
{
    cancelEnabled_ = enabled;
    if (view_) view_->SetCancelEnabled(enabled);
}

// The description follows the fixed prefix with no separator added.
std::string DownloadFile::startError(int number, std::string_view description)
{
    std::string result = "Error transferring updates" + std::string(description);
    if (number == platform::kSocketHostNotFound) result += kFirewallText;
    return result;
}

// Order matters here. Cancel is enabled before the stream starts because the WaitForHead and Read
// predicates treat a disabled Cancel as a cancel.
std::string DownloadFile::GetFile(const std::string& url, const std::string& fileName)
{
    status_.clear();
    view_ = setup_.views.Open(*this);
    setCancelEnabled(true);
    view_->SetLabel(DownloadLabel::FileName, "File Name: " + fileName);

    std::string result;
    // The stream reports its states through this callback; Inet1_StateChanged turns them into
    // status texts, and state 12 starts the receive loop.
    stream_ = setup_.http.Stream(url, [this](int state) { Inet1_StateChanged(state); });
    if (!stream_) {
        // The result gets the aborted-socket text, but status_ keeps whatever the callbacks last
        // set.
        result = startError(platform::kSocketAborted, platform::SocketErrorText(platform::kSocketAborted));
    } else {
        switch (stream_->WaitForHead([this] { return !cancelEnabled_; })) {
        case platform::HttpStream::Head::In:
            // State 12 runs the whole receive loop inside this call. Afterwards the status holds
            // one of kTransferOk, kTransferUnsuccessful, kFileNotFound or kCouldNotFindFile.
            Inet1_StateChanged(12);
            result = status_;
            break;
        case platform::HttpStream::Head::StartFailed:
            // Only the result carries this error text. GetNeededFiles treats any result other than
            // the four fixed texts as a failed download.
            result = startError(stream_->ErrorNumber(), stream_->ErrorDescription());
            break;
        case platform::HttpStream::Head::Failed:
            // The status shows the error number and text, and it becomes the result.
            setStatus("Error " + std::to_string(stream_->ErrorNumber()) + " " + stream_->ErrorDescription());
            setCancelEnabled(false);
            stream_->Cancel();
            result = status_;
            break;
        case platform::HttpStream::Head::Stopped:
        case platform::HttpStream::Head::Stalled:
            // Cancel or silence before the headers: the request goes, nothing was written.
            stream_->Cancel();
            setCancelEnabled(false);
            setStatus(kTransferUnsuccessful);
            result = status_;
            break;
        }
    }
    // After this both members are null again, so setStatus and Timer1_Timer no longer reach a
    // window.
    stream_.reset();
    view_.reset();
    return result;
}

void DownloadFile::Inet1_StateChanged(int state)
{
    // Only state 12 does more than set a text. Numbers not listed here leave the status as it was.
    switch (state) {
    case 1: setStatus("Looking up IP address of host computer"); break;
    case 2: setStatus("IP address found"); break;
    case 3: setStatus("Connecting to host computer"); break;
    case 4: setStatus("Connected"); break;
    case 5: setStatus("Sending a request to host computer"); break;
    case 6: setStatus("Request sent"); break;
    case 7: setStatus("Receiving a response from host computer"); break;
    case 8: setStatus("Response received"); break;
    case 12:
        setStatus("Request completed.");
        receive();
        break;
    default: break;
    }
}

// Runs only from state 12 inside GetFile, while both stream_ and view_ are set.
void DownloadFile::receive()
{
    UpdateState& updates = session_.updates;
    const std::uint64_t total = announcedLength(stream_->ContentLength());
    // A missing, non-numeric or over-long length header ends up here. Nothing is opened or
    // written.
    if (total == 0) {
        session_.services.prompts.Message(
            "Could not find file.  Update files are usually released the second week of each month.  Or, a "
            "firewall such as Norton Internet Security could be blocking the transfer.");
        setStatus(kCouldNotFindFile);
        return;
    }
    // The bound comes from the DownloadSetup. GetNeededFiles sets it to limits.maxArchiveBytes;
    // otherwise it defaults to 256 MiB.
    if (total > setup_.maxBytes) {
        // No monthly archive is this large: nothing is written.
        stream_->Cancel();
        setCancelEnabled(false);
        setStatus(kTransferUnsuccessful);
        return;
    }

    view_->SetTimerRunning(true);
    // Timer1_Timer measures its elapsed time from this moment.
    updates.DownloadStartTime = Clock::now();
    view_->ClearProgress(total);
    const std::filesystem::path file = setup_.folder / updates.DownloadFileName;
    // Replaces an earlier partial file; a link there is removed, never followed.
    ::unlink(file.c_str());
    // The file is readable by its owner only. O_EXCL makes the open fail if anything is still at
    // the path after the unlink. A failed open does not stop the transfer, but the result can then
    // no longer be Transfer OK.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool failed = fd < 0;

    std::uint64_t received = 0;
    std::size_t want = kFirstRead;
    std::string piece;
    for (;;) {
        if (setup_.yield) setup_.yield();
        // A failed read or a cancel seen by the predicate ends the loop as a failure.
        if (!stream_->Read(want, piece, [this] { return !cancelEnabled_; })) {
            failed = true;
            break;
        }
        // An empty piece sets want to 0, which ends the loop after this pass.
        want = piece.size();
        received += piece.size();

        view_->SetProgress(received);
        const double elapsed = std::chrono::duration<double>(Clock::now() - updates.DownloadStartTime).count();
        // Whole seconds, but never 0. For example, 50000 bytes after 2.7 s gives 2 s and 25000
        // bytes per second; after 0.4 s it gives 1 s.
        const double wholeSeconds = std::floor(elapsed) == 0 ? 1 : std::floor(elapsed);
        const std::uint64_t rate = static_cast<std::uint64_t>(std::floor(static_cast<double>(received) / wholeSeconds));
        view_->SetLabel(DownloadLabel::Total, "Total size: " + grouped(total));
        view_->SetLabel(DownloadLabel::Received, "Received: " + grouped(received));
        view_->SetLabel(DownloadLabel::BytesPerSecond, "Bytes per second: " + grouped(rate));
        // Integer percent: 30000 of 120000 gives "25%".
        view_->SetCaption(std::to_string(received * 100 / total) + "% - Download");
        if (rate > 0) {
            // Once everything has arrived, the remainder is taken as 1 byte, so the label reads "<
            // 1". For example, 90000 bytes left at 1000 B/s gives 90 s and "1" minute; 50 s gives
            // "< 1".
            const std::uint64_t remaining = total > received ? total - received : 1;
            const long long secondsLeft = std::llround(static_cast<double>(remaining) / static_cast<double>(rate));
            const std::string minutes = std::to_string(secondsLeft / 60);
            view_->SetLabel(DownloadLabel::MinutesLeft,
                            "Approx. Minutes Left: " + (minutes == "0" ? std::string("< 1") : minutes));
        }

        // A failed write marks the transfer failed, but the stream is still read to its end.
        if (fd >= 0 && !piece.empty() && !platform::WriteAll(fd, piece)) failed = true;
        if (setup_.yield) setup_.yield();
        // A Cancel clicked during the yield above is seen here.
        if (want == 0 || !cancelEnabled_) break;
        // More than announced: the file cannot be the archive, and the disk
        // is not to be filled by a server that does not stop.
        if (received > total) {
            failed = true;
            break;
        }
    }

    // Cleanup runs in this order whatever happened: Cancel is disabled, the file is closed (a
    // close error counts as a failure), the stream is cancelled, the timer stops and the caption
    // is restored.
    setCancelEnabled(false);
    if (fd >= 0 && ::close(fd) != 0) failed = true;
    stream_->Cancel();
    view_->SetTimerRunning(false);
    view_->SetCaption("Wexonda Internet Updates");

    // For example, a fully received 120000-byte body is OK. A fully received body of exactly 10000
    // bytes is "Transfer unsuccessful" because OK needs more than 10000. A 5000-byte body is "File
    // not found".
    if (!failed && received == total && received > kSmallestFile) {
        setStatus(kTransferOk);
    } else if (total >= kSmallestFile) {
        setStatus(kTransferUnsuccessful);
    } else {
        setStatus(kFileNotFound);
    }
}

// This only disables Cancel. WaitForHead and the receive loop stop when their predicate next sees
// it, and receive then replaces "Cancelling..." with its final status.
void DownloadFile::CommandCancel_Click()
{
    setCancelEnabled(false);
    setStatus("Cancelling...");
}

void DownloadFile::Timer1_Timer()
{
    const double elapsed =
        std::chrono::duration<double>(Clock::now() - session_.updates.DownloadStartTime).count();
    // With no window open, the tick changes nothing.
    if (view_) view_->SetLabel(DownloadLabel::Elapsed, "Elapsed time: " + MakeNiceTime(elapsed));
}

// Worked examples: 9 gives s 9 and "00:09"; 75 gives s 15, m 1 and "01:15"; 3725 gives s 5, m 62,
// then h 1, m 2 and "1:02:05".
std::string MakeNiceTime(double seconds)
{
    // A clock reading cannot be this far off; the bound keeps the cast defined.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) seconds = 0;
    // Fractions are dropped toward minus infinity. A non-finite or out-of-range value has already
    // been set to 0 above.
    const long long t = static_cast<long long>(std::floor(seconds));
    long long s = t;
    long long m = 0;
    long long h = 0;
    if (t >= 60) {
        s = t % 60;
        m = (t - s) / 60;
    }
    if (m >= 60) {
        // Hours above 24 keep only the remainder: 90000 s is 25 h, which shows as 1. Exactly 24 h
        // stays 24.
        h = (m - m % 60) / 60;
        m = m % 60;
        if (h > 24) h = h % 24;
    }
    // Negative inputs stay under 60, so only s carries the sign, and llabs drops it: -5 gives
    // "00:05".
    std::string text = twoDigits(std::llabs(m)) + ":" + twoDigits(std::llabs(s));
    if (h != 0) text = std::to_string(std::llabs(h)) + ":" + text;
    return text;
}

}  // namespace wexonda
