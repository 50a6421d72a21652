// The demo CD's field-search files: the word index and word file for the
// demo database, written by the database writer's field-search library.
#pragma once

#include <string>

#include "tools/demo/demo_cd.h"

namespace demo {

bool WriteFieldSearchStep(DemoCd& cd, std::string* summary, std::string* error);

}  // namespace demo
