// The settings model: the values the configuration and label-layout windows
// edit, kept exactly as stored. Code that "reads a control" reads this.
#pragma once

#include <string>

namespace wexonda {

struct Settings {
    // The configuration window's database drive box: "D:" and the like.
    std::string InputCDROM;
    // The Options menu's "Online Lookups" entry is checked.
    bool MenuOnlineLookups = false;
};

}  // namespace wexonda
