// The online branch of a lookup: the account prompt, one GET to the lookup
// service, and the four reply forms (record, "NOT FOUND:", "ERROR:", empty).
// The request URL carries the password, so it is never logged or shown.
#include "wexonda/lookup/online_lookup.h"

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

#include "platform/cp1252.h"
#include "platform/server_text.h"
#include "platform/text.h"
#include "wexonda/base/log.h"
#include "wexonda/lookup/record.h"
#include "wexonda/state/session.h"

namespace wexonda {

namespace {

constexpr std::string_view kLookupTitle = "Wexonda Online Lookup";
constexpr std::string_view kLookupErrorTitle = "Wexonda Online Lookup Error";
constexpr std::string_view kNotFoundPrefix = "NOT FOUND:";
constexpr std::string_view kErrorPrefix = "ERROR:";
constexpr std::string_view kNotSetUp =
    "Online lookups are not set up: ONLINELOOKUPADDRESS= in wexonda-site.cfg is empty.";
// A record is a few kilobytes; more is no reply, and the transfer stops there.
constexpr std::size_t kMaxReplyBytes = std::size_t{1} << 20;

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAlnum(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A host name: letters, digits and "-" in dot-separated labels.
bool isHostName(std::string_view host)
{
    if (host.empty() || host.size() > 253) return false;
    std::size_t label = 0;
    for (std::size_t i = 0; i < host.size(); ++i) {
        char c = host[i];
        if (c == '.') {
            if (label == 0 || host[i - 1] == '-') return false;
            label = 0;
            continue;
        }
        if (!isAlnum(c) && c != '-') return false;
        if (c == '-' && label == 0) return false;
        if (++label > 63) return false;
    }
    return label > 0 && host.back() != '-';
}

// "[...]" holding only hexadecimal digits, ":" and "." (an IPv6 literal).
bool isBracketedIpv6(std::string_view host)
{
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    std::string_view inner = host.substr(1, host.size() - 2);
    if (inner.find(':') == std::string_view::npos) return false;
    for (char c : inner) {
        if (!isHex(c) && c != ':' && c != '.') return false;
    }
    return true;
}

// Four decimal numbers 0..255 without leading zeros; first gets the first one.
bool parseIpv4(std::string_view host, int& first)
{
    int parts = 0;
    while (parts < 4) {
        std::size_t dot = host.find('.');
        std::string_view part = host.substr(0, dot);
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
        int value = 0;
        for (char c : part) {
            if (!isDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4 && host.find('.') == std::string_view::npos;
}

bool isLoopback(std::string_view host)
{
    if (platform::EqualIgnoringAsciiCase(host, "localhost") || host == "[::1]") return true;
    int first = -1;
    return parseIpv4(host, first) && first == 127;
}

bool isPort(std::string_view port)
{
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
        if (!isDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

// host[:port] with nothing else: no user information, path, query or fragment.
bool splitAuthority(std::string_view authority, std::string_view& host)
{
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
            if (!isPort(port)) return false;
        }
        return isBracketedIpv6(host);
    }
    std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos && !isPort(authority.substr(colon + 1))) return false;
    return isHostName(host);
}

std::string requestReply(Session& session, std::string_view call)
{
    std::optional<std::string> base = OnlineServiceBase(session.site.OnlineLookupAddress);
    if (!base) {
        WriteLog(session, "Online lookup address refused: it must be https, or http to this computer");
        return {};
    }
    if (session.http == nullptr) return {};

    platform::HttpReply reply = session.http->Get(
        *base + OnlineRequestPath(session.account.AccountUserName, session.account.AccountPassword, call),
        kMaxReplyBytes);
    if (!reply.transportOk) return {};
    if (reply.status >= 200 && reply.status <= 299) return std::move(reply.body);
    // An error page is not a record, but the service's own status texts
    // still count when they come with an error status. A redirect's body is
    // neither (it is not followed: it could take the password elsewhere).
    if (reply.status >= 400 &&
        (startsWith(reply.body, kErrorPrefix) || startsWith(reply.body, kNotFoundPrefix))) {
        return std::move(reply.body);
    }
    return {};
}

}  // namespace

std::string OnlineRequestPath(std::string_view user, std::string_view password, std::string_view call)
{
    auto encode = [](std::string& out, std::string_view value) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (char c : value) {
            if (isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out += c;
            } else {
                unsigned char byte = static_cast<unsigned char>(c);
                out += '%';
                out += kHex[byte >> 4];
                out += kHex[byte & 0x0F];
            }
        }
    };
    std::string path = "/call?username=";
    encode(path, user);
    path += "&password=";
    encode(path, password);
    path += "&rawlookup=1&callsign=";
    encode(path, call);
    path += "&program=WexondaCallsignLookup";
    return path;
}

std::optional<std::string> OnlineServiceBase(std::string_view address)
{
    address = platform::TrimBlanksAndTabs(address);
    if (address.empty()) return std::nullopt;

    std::string scheme = "https";
    std::string_view authority = address;
    std::size_t separator = address.find("://");
    if (separator != std::string_view::npos) {
        std::string_view given = address.substr(0, separator);
        if (platform::EqualIgnoringAsciiCase(given, "https")) {
            scheme = "https";
        } else if (platform::EqualIgnoringAsciiCase(given, "http")) {
            scheme = "http";
        } else {
            return std::nullopt;
        }
        authority = address.substr(separator + 3);
    }
    if (!authority.empty() && authority.back() == '/') authority.remove_suffix(1);

    std::string_view host;
    if (!splitAuthority(authority, host)) return std::nullopt;
    // Plain http would carry the password in the clear over the network.
    if (scheme == "http" && !isLoopback(host)) return std::nullopt;
    return scheme + "://" + std::string(authority);
}

void PromptOnlineCredentials(Session& session)
{
    platform::Prompts& prompts = session.services.prompts;
    session.account.AccountUserName =
        prompts
            .Input("Please enter your CALLSIGN.  Be careful to type it exactly right, upper or lower case "
                   "doesn't matter.\r\rCallsign:",
                   platform::kProgramTitle, "", false)
            .value_or("");
    session.account.AccountPassword =
        prompts
            .Input("Please enter your Wexonda PASSWORD.  Your password will be found on a sticker in the case "
                   "behind your latest Wexonda CD-ROM disc\r\rPassword:",
                   platform::kProgramTitle, "", true)
            .value_or("");
    // A typed password replaces the stored one that could not be recovered.
    if (!session.account.AccountPassword.empty()) session.account.KeptProtectedPassword.clear();
}

bool OnlineLookup(Session& session, std::string_view call)
{
    Account& account = session.account;
    LookupState& lookup = session.lookup;
    platform::Prompts& prompts = session.services.prompts;

    // No service set up: say so before asking the user for an account that
    // could not be used; the lookup goes on with no record.
    if (platform::TrimBlanksAndTabs(session.site.OnlineLookupAddress).empty()) {
        prompts.Message(kNotSetUp, kLookupErrorTitle, platform::Icon::Exclamation);
        lookup.RecordText.clear();
        return true;
    }

    for (;;) {
        if (account.AccountUserName.empty() || account.AccountPassword.empty()) PromptOnlineCredentials(session);
        if (account.AccountUserName.empty() || account.AccountPassword.empty()) {
            prompts.Message("You must enter a valid Wexonda user name and password to perform online callsign "
                            "lookups.  If you want to turn off online lookups, pull down the Options menu and "
                            "click 'Online Lookups'.",
                            kLookupTitle, platform::Icon::Information);
            return false;
        }

        session.view->SetBusyPointer(true);
        session.view->SetStatusText("Performing online lookup of " + std::string(call));

        // Whatever goes wrong in the request is a lost reply, never more.
        try {
            lookup.RecordText = requestReply(session, call);
        } catch (const std::exception&) {
            lookup.RecordText.clear();
        }

        if (lookup.RecordText.empty()) {
            prompts.Message("Could not perform online lookup, check your Internet connection.", kLookupErrorTitle,
                            platform::Icon::Exclamation);
        }
        if (startsWith(lookup.RecordText, kNotFoundPrefix)) lookup.RecordText.clear();
        if (startsWith(lookup.RecordText, kErrorPrefix)) {
            platform::Answer answer =
                prompts.Ask(platform::ServerTextForBox(lookup.RecordText) + "  Your current user name is '" +
                                account.AccountUserName +
                                "'.  Do you want to re-enter your user name and/or password?",
                            platform::Buttons::YesNo, kLookupErrorTitle, platform::Icon::Exclamation);
            if (answer == platform::Answer::Yes) {
                // No busy pointer while the user types, nor after an early end.
                session.view->SetBusyPointer(false);
                PromptOnlineCredentials(session);
                continue;
            }
            lookup.RecordText.clear();
        }
        break;
    }

    session.view->SetBusyPointer(false);
    if (!lookup.RecordText.empty()) {
        try {
            ParseRecord(lookup.RecordText, lookup.fields);
        } catch (const std::exception&) {
            lookup.fields.Clear();
        }
    }
    return true;
}

}  // namespace wexonda
