// posix_spawn with the standard streams redirected to files, and a wait that
// outlasts interrupted system calls.
#include "tests/support/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

// The test's own environment, walked entry by entry below to build the child's.
extern char** environ;

namespace testing_support {

namespace {

// Builds the null-terminated char* array that posix_spawn takes; each pointer points into an
// element of texts, so texts must outlive the returned list and must not be changed while it is in
// use.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> list;
    for (std::string& text : texts) list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

}  // namespace

SpawnResult Spawn(const SpawnRequest& request)
{
    // The two capture files sit in a folder of their own that is removed when Spawn returns, after
    // both have been read back.
    TempDir capture;
    const std::filesystem::path outFile = capture.Path() / "stdout.bin";
    const std::filesystem::path errFile = capture.Path() / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child changes to workDir before the program starts; with an empty workDir it keeps the
    // test's current folder.
    if (!request.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, request.workDir.c_str());

    std::vector<std::string> all{request.program};
    all.insert(all.end(), request.args.begin(), request.args.end());
    std::vector<char*> argv = pointers(all);

    std::vector<std::string> env;
    // An inherited entry is dropped only when a requested name is followed by '=' in it: a request
    // for HOME drops "HOME=/home/t" but keeps "HOMEDIR=/x". The requested pairs are then appended
    // after all the inherited entries.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view inherited(*entry);
        bool replaced = false;
        for (const auto& [name, value] : request.env) {
            if (inherited.size() > name.size() && inherited.compare(0, name.size(), name) == 0 &&
                inherited[name.size()] == '=') {
                replaced = true;
            }
        }
        if (!replaced) env.emplace_back(inherited);
    }
    for (const auto& [name, value] : request.env) env.push_back(name + "=" + value);
    std::vector<char*> envp = pointers(env);

    SpawnResult result;
    pid_t pid = 0;
    // argv[0] is the program path itself, and posix_spawn does not search PATH, so program must be
    // a path to the file.
    int spawned = posix_spawn(&pid, request.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << request.program;
        return result;
    }
    int wstatus = 0;
    // A signal that interrupts the wait only restarts it, so the child's status is not lost.
    while (waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR) {
            ADD_FAILURE() << "waitpid failed";
            return result;
        }
    }
    // A child ended by a signal leaves status at -1, yet its output is still read back.
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    result.out = ReadFile(outFile);
    result.err = ReadFile(errFile);
    return result;
}

}  // namespace testing_support
