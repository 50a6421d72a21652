// The country table "\ham0\countrys" and the prefix scan: a table of at most
// 500 lines is taken whole, a longer one not at all, and a callsign gets the
// name and facts of one of the table's own lines or none.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/exit_hook.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/country.h"
#include "wexonda/state/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace wexonda;
    // The table, then the callsigns to look up, one a line.
    const std::vector<std::string> parts = fuzzing::SplitParts(data, size, 2);

    testing_support::TestSession test("C");
    Session& session = *test.session;
    session.lookup.DatabaseDrive = "C:";
    fuzzing::WriteBytes(test.Drive('C') / "ham0" / "countrys", parts[0]);
    try {
        LoadCountrys(session);
    } catch (const platform::ProgramEnded&) {
        return 0;  // an empty table: the drive search ended the program
    }
    LookupState& state = session.lookup;
    FUZZ_CHECK(state.CountryTable.size() <= 500);
    FUZZ_CHECK(state.countryEntries.size() == state.CountryTable.size());
    for (const std::string& line : state.CountryTable) FUZZ_CHECK(line.find('\n') == std::string::npos);

    std::string_view calls = parts[1];
    for (int n = 0; n < 16 && !calls.empty(); ++n) {
        const std::size_t end = calls.find('\n');
        const std::string call(calls.substr(0, end));
        calls = end == std::string_view::npos ? std::string_view() : calls.substr(end + 1);

        const std::string name = LookupCountry(session, call);
        if (name == kNoCountry) {
            FUZZ_CHECK(state.CountryCode.empty() && state.ITU.empty() && state.CQ.empty());
            continue;
        }
        bool fromTable = false;
        for (const CountryEntry& entry : state.countryEntries) {
            if (entry.name == name && entry.code == state.CountryCode && entry.itu == state.ITU &&
                entry.cq == state.CQ && entry.continent == state.Continent && entry.latitude == state.cLat &&
                entry.longitude == state.cLong) {
                fromTable = true;
                break;
            }
        }
        FUZZ_CHECK(fromTable);
        DisplayZoneLabels(session);
    }
    return 0;
}
