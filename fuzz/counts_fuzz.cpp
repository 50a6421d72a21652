// The lookup-count file "\ham0\counts.dat": a count line is shown only for a
// callsign that fits the file's field, and it holds the count's digits and a
// date alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/lookup_counts.h"
#include "wexonda/state/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace wexonda;
    // The file, then the shown record's callsign.
    const std::vector<std::string> parts = fuzzing::SplitParts(data, size, 2);

    testing_support::TestSession test("C");
    Session& session = *test.session;
    session.lookup.DatabaseDrive = "C:";
    session.lookup.fields[FieldCallsign] = parts[1];
    fuzzing::WriteBytes(test.Drive('C') / "ham0" / "counts.dat", parts[0]);

    const std::string line = PrintLookupCount(session);
    if (line.empty()) return 0;
    // A callsign the file does not hold has no count.
    FUZZ_CHECK(!parts[1].empty() && parts[1].size() <= 15);

    constexpr std::string_view kStart = " Web site lookup count: ";
    constexpr std::string_view kEnd = "\r\n\r\n";
    FUZZ_CHECK(line.starts_with(kStart) && line.ends_with(kEnd));
    const std::string_view middle = std::string_view(line).substr(kStart.size(), line.size() - kStart.size() - kEnd.size());
    const std::size_t asOf = middle.find(" as of ");
    FUZZ_CHECK(asOf != std::string_view::npos && asOf > 0);
    for (char c : middle.substr(0, asOf)) FUZZ_CHECK(c >= '0' && c <= '9');
    // "dd Mon yyyy"
    const std::string_view date = middle.substr(asOf + 7);
    FUZZ_CHECK(date.size() == 11 && !fuzzing::HasTagByte(date) && date.find_first_of("\r\n") == std::string_view::npos);
    return 0;
}
