// The demo CD image that wexonda-demo writes: a list of writer steps, each
// adding the files of one kind under DIR/D (drive D:, the CD), with an empty
// hard disk DIR/C and a working folder DIR/work beside it. A new data file
// of the program comes with a new step.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo {

inline constexpr std::string_view kDefaultFlagSource = "/usr/share/flags/countries/16x11";
inline constexpr std::size_t kDemoRecords = 5000;
inline constexpr std::string_view kDemoDate = "20261101";

// What the steps share: the folders, and what earlier steps produced for
// later ones.
struct DemoCd {
    explicit DemoCd(std::filesystem::path root) : root(std::move(root)) {}

    std::filesystem::path Drive() const { return root / "D"; }
    std::filesystem::path Ham0() const { return root / "D" / "ham0"; }

    std::filesystem::path root;
    // The 16x11 GIF flags, one a country, named by lower-case code.
    std::filesystem::path flagSource{std::string(kDefaultFlagSource)};
    std::vector<std::string> records;       // tagged records, from the database step
    std::vector<std::string> countryCodes;  // distinct codes, from the country table step
};

struct DemoStep {
    std::string_view name;
    // False and *error when the step failed; *summary says what it wrote.
    std::function<bool(DemoCd& cd, std::string* summary, std::string* error)> write;
};

// The steps in the order they run; a step may use what earlier ones left in
// DemoCd.
const std::vector<DemoStep>& DemoSteps();

// Creates the three folders and runs every step; false and *error (naming
// the step) on the first failure. progress, when given, receives one line a
// step.
bool WriteDemoCd(DemoCd& cd, std::string* error, const std::function<void(std::string_view line)>& progress = {});

}  // namespace demo
