// Tagged records through ParseRecord and the record display: no tag byte is
// left in a field value, in the display text or in the label lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/country.h"
#include "wexonda/lookup/record.h"
#include "wexonda/lookup/record_display.h"
#include "wexonda/state/session.h"

namespace {

constexpr std::string_view kCountries =
    "K     KZ    USA[us!8@5#NA$38.9%77.0]\r\n"
    "W     WZ    USA[us!8@5#NA$38.9%77.0]\r\n"
    "G     GZ    ENGLAND[gb!27@14#EU$51.5%-0.1]\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace wexonda;
    const std::string input(reinterpret_cast<const char*>(data), size);

    std::string record = input;
    Fields fields;
    ParseRecord(record, fields);
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        FUZZ_CHECK(!fuzzing::HasTagByte(fields[tag]));
        if (tag > kLastParsedTag) FUZZ_CHECK(fields[tag].empty());
    }
    // The cleaned form the lookup parses holds no line end and no "*".
    const std::string cleaned = CleanRecord(input);
    FUZZ_CHECK(cleaned.find_first_of("\r\n*") == std::string::npos);

    testing_support::TestSession test("C");
    Session& session = *test.session;
    session.lookup.DatabaseDrive = "C:";
    fuzzing::WriteBytes(test.Drive('C') / "ham0" / "countrys", kCountries);
    LoadCountrys(session);
    session.settings.InputCallsign = "N0OWN";
    session.lookup.fields = fields;
    LookupCountry(session, fields[FieldCallsign]);

    PrintInfo(session);
    FUZZ_CHECK(!fuzzing::HasTagByte(session.display.Text()));
    for (const std::string& line : session.lookup.LabelLines) FUZZ_CHECK(!fuzzing::HasTagByte(line));
    return 0;
}
