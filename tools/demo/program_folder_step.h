// The demo CD's program folder "\wexonda\": the database tally, the manual,
// the reference texts and the copy utility's marker file.
#pragma once

#include <string>

#include "tools/demo/demo_cd.h"

namespace demo {

bool WriteProgramFolderStep(DemoCd& cd, std::string* summary, std::string* error);

}  // namespace demo
