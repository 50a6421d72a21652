// The user's account for online lookups and the update server.
#pragma once

#include <string>

namespace wexonda {

struct Account {
    std::string AccountUserName;
    std::string AccountPassword;  // never logged, never shown
    std::string AccountEmail;
};

}  // namespace wexonda
