// The demo CD's world map data: the map layer files, the country markers
// and the capitals list in the database folder.
#pragma once

#include <string>

#include "tools/demo/demo_cd.h"

namespace demo {

bool WriteWorldMapStep(DemoCd& cd, std::string* summary, std::string* error);

}  // namespace demo
