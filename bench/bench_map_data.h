// The map data the map benchmarks draw: written once from the installed map
// package and the built-in country table, kept with the other benchmarks'
// data.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "bench/bench_support.h"
#include "tools/mkdb/country_table.h"
#include "tools/mkmap/map_data.h"

namespace bench {

// The data root (D: holds ham0, "work" is the working folder); name is the
// benchmark's, for the failure message.
inline std::filesystem::path MapDataRoot(std::string_view name)
{
    namespace fs = std::filesystem;
    const fs::path root = DataRoot() / "worldmap";
    const fs::path ham0 = root / "D" / "ham0";
    if (!fs::exists(ham0 / "countrys.nam")) {
        std::string source, summary, error;
        const mkdb::CountryTableBuild table = mkdb::MakeCountryTable({}, &source, nullptr);
        if (!mkmap::WriteMapData(ham0, mkmap::kDefaultMarbleData, table, &summary, &error))
            Fail(name, "cannot write the map data: " + error);
    }
    fs::create_directories(root / "work");
    return root;
}

}  // namespace bench
