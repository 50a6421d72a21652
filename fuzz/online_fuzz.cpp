// The site settings file and the online lookup's replies: a request goes only
// to an https address or a loopback http one, the password shows up in no
// prompt or log line, a reply that is no record leaves the record as it was,
// and a record taken holds no tag byte in its values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/http_getter.h"
#include "platform/number_text.h"
#include "platform/server_text.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/online_lookup.h"
#include "wexonda/state/session.h"
#include "wexonda/state/site_settings.h"

namespace {

using namespace wexonda;

constexpr std::string_view kPassword = "Pw-Secret9";
constexpr std::string_view kUser = "N0USER";

class FuzzHttp final : public platform::HttpGetter {
public:
    platform::HttpReply reply;
    std::vector<std::string> urls;
    platform::HttpReply Get(std::string_view url, std::size_t) override
    {
        urls.emplace_back(url);
        return reply;
    }
};

// The host of an http address is this computer.
bool Loopback(std::string_view url)
{
    std::string_view rest = url.substr(7);
    if (rest.starts_with("[::1]")) return true;
    const std::string_view host = rest.substr(0, rest.find_first_of(":/"));
    if (host.starts_with("127.")) return true;
    std::string lower;
    for (char c : host) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return lower == "localhost";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The site settings file, the reply's status, its body, the answers to
    // the questions and the callsign.
    const std::vector<std::string> parts = fuzzing::SplitParts(data, size, 5);

    testing_support::TestSession test("C");
    Session& session = *test.session;
    fuzzing::WriteBytes(test.Work() / "wexonda-site.cfg", parts[0]);
    session.site = ReadSiteSettings(test.Work() / "wexonda-site.cfg");
    FUZZ_CHECK(session.site.OnlineLookupAddress.find('\n') == std::string::npos);

    FuzzHttp http;
    http.reply.transportOk = !parts[1].empty();
    http.reply.status = static_cast<int>(std::clamp(platform::LeadingNumber(parts[1].substr(0, 6)), -1.0, 999.0));
    http.reply.body = parts[2];
    session.http = &http;
    session.account.AccountUserName = kUser;
    session.account.AccountPassword = kPassword;
    test.prompts.answers = fuzzing::AnswersFrom(parts[3].substr(0, 8));
    test.prompts.defaultAnswer = platform::Answer::No;
    for (int i = 0; i < 8; ++i) {
        test.prompts.inputs.emplace_back(std::string(kUser));
        test.prompts.inputs.emplace_back(std::string(kPassword));
    }
    session.lookup.fields[FieldFirstName] = "UNCHANGED";
    const std::string call = fuzzing::UpTo(parts[4], "\r\n");

    const bool goesOn = OnlineLookup(session, call);
    FUZZ_CHECK(goesOn);
    FUZZ_CHECK(http.urls.size() <= 9);
    for (const std::string& url : http.urls) {
        FUZZ_CHECK(url.starts_with("https://") || (url.starts_with("http://") && Loopback(url)));
        for (char c : url) FUZZ_CHECK(c > ' ' && c < 127);
    }
    // The service's own text is shown with its control characters dropped;
    // the password shows up only when the reply itself holds it.
    if (platform::ServerTextForBox(parts[2]).find(kPassword) == std::string::npos) {
        for (const auto& shown : test.prompts.shown) FUZZ_CHECK(shown.text.find(kPassword) == std::string::npos);
        FUZZ_CHECK(test.log.content.find(kPassword) == std::string::npos);
    }

    const bool record = http.reply.transportOk && http.reply.status >= 200 && http.reply.status <= 299 &&
                        !http.urls.empty();
    if (!record) FUZZ_CHECK(session.lookup.fields[FieldFirstName] == "UNCHANGED");
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) FUZZ_CHECK(!fuzzing::HasTagByte(session.lookup.fields[tag]));
    return 0;
}
