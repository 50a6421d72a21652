// The user's account for online lookups and the update server.
#pragma once

#include <string>

namespace wexonda {

struct Account {
    std::string AccountUserName;
    std::string AccountPassword;  // never logged, never shown
    std::string AccountEmail;
    // The stored password's protected text as the configuration held it,
    // when it could not be recovered (the key refused, another user's key):
    // written back unchanged while AccountPassword is empty, so that a
    // refused key loses nothing. Typing a new password clears it.
    std::string KeptProtectedPassword;
};

}  // namespace wexonda
