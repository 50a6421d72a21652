// Runs one of our programs as a separate process with a fixed argument vector
// (never through a shell) and captures what it writes.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct SpawnRequest {
    std::string program;
    std::vector<std::string> args;  // after the program's own name
    std::filesystem::path workDir;  // empty: the test's own
    // Set for the child on top of the test's environment (a name given here
    // replaces the inherited one).
    std::vector<std::pair<std::string, std::string>> env;
};

struct SpawnResult {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Standard input is /dev/null; standard output and error go to files of a
// folder of their own, read back once the process has ended. A program that
// cannot be started is a test failure and gives status -1.
SpawnResult Spawn(const SpawnRequest& request);

}  // namespace testing_support
