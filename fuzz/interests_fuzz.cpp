// The interest table "\ham0\interest" as the field-search window's interest
// list reads it: every item is a header, a spacer or an interest whose code
// the query takes back exactly, and nothing is read outside the table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/text_lines.h"
#include "tests/support/temp_dir.h"
#include "wexonda/fieldsearch/query.h"
#include "wexonda/state/session.h"

namespace {

constexpr char kInterestTag = static_cast<char>(213);
const std::string kTabs(20, '\t');

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view table(reinterpret_cast<const char*>(data), size);
    testing_support::TestSession test("C");
    wexonda::Session& session = *test.session;
    session.lookup.DatabaseDrive = "C:";
    fuzzing::WriteBytes(test.Drive('C') / "ham0" / "interest", table);

    wexonda::InterestItems items;
    wexonda::LoadInterests(session, items);

    // What each line must have become, in order.
    std::size_t headers = 0;
    std::size_t interests = 0;
    std::vector<std::string> codes;
    platform::ForEachLine(table, [&](std::string_view line) {
        if (line.starts_with("---")) {
            ++headers;
        } else if (line.size() >= 5) {
            ++interests;
            codes.emplace_back(line.substr(0, 4));
        }
    });

    std::size_t seenHeaders = 0;
    std::size_t seenInterests = 0;
    std::size_t spacers = 0;
    for (const std::string& item : items) {
        if (item.empty()) {
            ++spacers;
        } else if (item.starts_with("------")) {
            FUZZ_CHECK(item.size() >= 12 && item.ends_with("------"));
            ++seenHeaders;
        } else {
            FUZZ_CHECK(item.size() >= 1 + kTabs.size() + 5);
            FUZZ_CHECK(item.front() == ' ' && item.back() == kInterestTag);
            FUZZ_CHECK(item.substr(item.size() - 5 - kTabs.size(), kTabs.size()) == kTabs);
            FUZZ_CHECK(seenInterests < codes.size() && item.substr(item.size() - 5, 4) == codes[seenInterests]);
            ++seenInterests;
        }
    }
    FUZZ_CHECK(seenHeaders == headers);
    FUZZ_CHECK(seenInterests == interests);
    FUZZ_CHECK(spacers <= headers);

    // Every interest selected: the query is their codes, each with its tag.
    wexonda::SearchInputs inputs;
    inputs.ListInterests = items;
    inputs.ListInterestsSelected.assign(items.size(), true);
    std::string expected;
    for (const std::string& code : codes) {
        if (!expected.empty()) expected.append(", ");
        expected.append(code).push_back(kInterestTag);
    }
    FUZZ_CHECK(wexonda::BuildSearch(inputs) == expected);
    return 0;
}
