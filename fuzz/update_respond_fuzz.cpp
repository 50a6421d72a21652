// The update server's messages through `Respond`, any bytes in any order:
// every message gets exactly one reply, every text shown is bounded, the
// password goes nowhere but the login message, a refusal clears the account,
// and a run starts only from the event loop, one at a time, with any base
// address.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/cp1252.h"
#include "platform/http_getter.h"
#include "platform/line_socket.h"
#include "platform/server_text.h"
#include "tests/support/temp_dir.h"
#include "wexonda/state/session.h"
#include "wexonda/updates/internet_updates.h"

namespace {

using namespace wexonda;

constexpr std::string_view kPassword = "Pw-Secret9";
constexpr std::string_view kUnknownLead = "Unknown response: ";
constexpr std::string_view kReceivedLead = "The following error message was received: \r\r";

class RecordingSocket final : public platform::LineSocket {
public:
    explicit RecordingSocket(std::vector<std::string>& sent) : sent_(sent) {}
    void Connect(std::string_view, std::uint16_t) override {}
    void Send(std::string_view bytes) override { sent_.emplace_back(bytes); }
    void Close() override {}
    bool IsClosed() const override { return true; }

private:
    std::vector<std::string>& sent_;
};

class RecordingSockets final : public platform::LineSocketFactory {
public:
    std::vector<std::string> sent;
    std::unique_ptr<platform::LineSocket> Make(platform::LineSocketEvents&) override
    {
        return std::make_unique<RecordingSocket>(sent);
    }
};

// A getter that cannot stream: every transfer fails to start.
class NoHttp final : public platform::HttpGetter {
public:
    platform::HttpReply Get(std::string_view, std::size_t) override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> messages = fuzzing::SplitParts(data, size, 4);

    testing_support::TestSession test("C");
    Session& session = *test.session;
    session.account.AccountUserName = "N0USER";
    session.account.AccountPassword = std::string(kPassword);
    session.site.UpdateServerHost = "127.0.0.1";

    RecordingSockets sockets;
    NoHttp http;
    HeadlessDownloadViews views;
    std::vector<std::function<void()>> posted;
    UpdatesSetup setup{sockets, http, views, [&posted](std::function<void()> work) { posted.push_back(std::move(work)); },
                       [](int) {}};
    setup.audit = [&session] {
        session.updates.NeededFiles = {};
        session.updates.NeededFiles[1] = "200711";
    };
    InternetUpdates updates(session, std::move(setup));

    for (const std::string& message : messages) {
        const std::size_t sentBefore = sockets.sent.size();
        const bool refusal = platform::UpperCaseAscii(fuzzing::UpTo(message, " ")) == "BADLOGIN";
        updates.Respond(message);
        // The server's text reaches the screen bounded, after a fixed lead-in.
        FUZZ_CHECK(updates.Status().size() <= platform::kMaxShownServerText + kUnknownLead.size());
        for (const auto& shown : test.prompts.shown) {
            FUZZ_CHECK(shown.text.size() <= platform::kMaxShownServerText + kReceivedLead.size());
        }
        FUZZ_CHECK(sockets.sent.size() == sentBefore + 1);
        const std::string& reply = sockets.sent.back();
        FUZZ_CHECK(reply == "BYE" || reply.rfind("LOGINSTRING ", 0) == 0);
        if (refusal) FUZZ_CHECK(session.account.AccountPassword.empty());
        // Nothing runs inside the message's handling.
        FUZZ_CHECK(!updates.Running());
        FUZZ_CHECK(posted.size() <= 1);
    }
    std::vector<std::function<void()>> runs;
    runs.swap(posted);
    for (const auto& run : runs) run();
    FUZZ_CHECK(!updates.Running());
    FUZZ_CHECK(test.log.content.find(kPassword) == std::string::npos);
    FUZZ_CHECK(test.log.content.find("PW-SECRET9") == std::string::npos);
    return 0;
}
