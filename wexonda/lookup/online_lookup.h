// The online branch of a lookup: one HTTP GET to the lookup service.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wexonda {

struct Session;

// Runs the online branch for call. False when the lookup ends here (no
// account), true when the lookup goes on with its display steps.
bool OnlineLookup(Session& session, std::string_view call);

void PromptOnlineCredentials(Session& session);

// "/call?username=...&password=...&rawlookup=1&callsign=...&program=WexondaCallsignLookup",
// each value encoded as a URL query component.
std::string OnlineRequestPath(std::string_view user, std::string_view password, std::string_view call);

// The service base address from the site setting: a bare host means https;
// plain http only for a loopback host. nullopt when empty or refused.
std::optional<std::string> OnlineServiceBase(std::string_view address);

}  // namespace wexonda
