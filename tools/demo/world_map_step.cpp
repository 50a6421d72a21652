// The world map step of the demo CD, through wexonda-mkmap's library.
#include "tools/demo/world_map_step.h"

#include "tools/mkdb/country_table.h"
#include "tools/mkmap/map_data.h"

namespace demo {

bool WriteWorldMapStep(DemoCd& cd, std::string* summary, std::string* error)
{
    // The same table the country table step wrote, so that the markers and
    // capitals are the lookup's own.
    std::string source;
    const mkdb::CountryTableBuild table = mkdb::MakeCountryTable({}, &source, nullptr);
    return mkmap::WriteMapData(cd.Ham0(), std::string(mkmap::kDefaultMarbleData), table, summary, error);
}

}  // namespace demo
