// The configuration file "wexonda.cfg" with the stored password: what the
// writer writes reads back to the same settings (written again it is the same
// file), the password goes out protected and recovers, and the clear password
// shows up in no file, log line or prompt.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/cp1252.h"
#include "platform/exit_hook.h"
#include "platform/protected_store.h"
#include "platform/text.h"
#include "platform/text_lines.h"
#include "tests/support/temp_dir.h"
#include "wexonda/mainwindow/configuration.h"
#include "wexonda/state/session.h"

namespace {

namespace fs = std::filesystem;
using namespace wexonda;

constexpr std::string_view kProtectedKey = "INTERNETPASSWORDPROTECTED=";

ConfigurationHooks Hooks(const fs::path& keys)
{
    ConfigurationHooks hooks;
    hooks.screen = {15360, 11520};
    hooks.CenterForm = [](int) {};
    hooks.ChangeBackColor = [](std::uint32_t) { return true; };
    hooks.ChangeForeColor = [](std::uint32_t) { return true; };
    hooks.ShowCurrentDate = [] {};
    hooks.passwordStore = platform::ProtectedStore(keys / "wexonda", keys / "machine-id");
    return hooks;
}

struct Written {
    std::string file;       // without the protected password's value
    std::string sealed;     // that value
};

Written Split(const std::string& file)
{
    Written written;
    platform::ForEachLine(file, [&](std::string_view line) {
        if (line.starts_with(kProtectedKey)) {
            written.sealed = std::string(line.substr(kProtectedKey.size()));
            written.file.append(kProtectedKey);
        } else {
            written.file.append(line);
        }
        written.file.append("\r\n");
    });
    return written;
}

std::string Shown(const testing_support::FakePrompts& prompts)
{
    std::string text;
    for (const auto& shown : prompts.shown) text += shown.text + "\n" + shown.title + "\n";
    return text;
}

// The file's lines other than the two password keys, upper-cased; a lone CR
// ends a line too, as for the reader.
std::string OutsidePasswordLines(std::string file)
{
    std::replace(file.begin(), file.end(), '\r', '\n');
    std::string rest;
    platform::ForEachLine(file, [&](std::string_view line) {
        const std::string upper = platform::UpperCaseAscii(platform::TrimBlanks(line));
        if (!upper.starts_with("INTERNETPASSWORD")) rest += upper + "\n";
    });
    return rest;
}

// Reads file into a fresh session and writes it back; the written bytes.
std::string ReadAndWrite(const fs::path& keys, const std::string& file, std::string_view answers,
                         testing_support::TestSession& test)
{
    fuzzing::WriteBytes(test.Work() / "wexonda.cfg", file);
    test.prompts.answers = fuzzing::AnswersFrom(answers);
    const ConfigurationHooks hooks = Hooks(keys);
    ReadConfiguration(*test.session, hooks);
    WriteConfiguration(*test.session, hooks);
    return fuzzing::ReadBytes(test.Work() / "wexonda.cfg");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The file, the answers to the crash-marker question, and whether a
    // marker is left.
    const std::vector<std::string> parts = fuzzing::SplitParts(data, size, 3);
    testing_support::TempDir keys;
    fuzzing::WriteBytes(keys.Path() / "machine-id", "0123456789abcdef\n");

    testing_support::TestSession first("C");
    if (!parts[2].empty()) fuzzing::WriteBytes(first.Work() / "readingconfig", "READING CONFIG\r\n");
    std::string out1;
    try {
        out1 = ReadAndWrite(keys.Path(), parts[0], parts[1], first);
    } catch (const platform::ProgramEnded&) {
        return 0;
    }
    const std::string password = platform::UpperCaseAscii(first.session->account.AccountPassword);

    // The reader upper-cases every line while the writer keeps the font
    // names as they are, so the first file read back may differ in case;
    // from there on a file read back and written again is the same.
    testing_support::TestSession second("C");
    const std::string out2 = ReadAndWrite(keys.Path(), out1, "", second);
    testing_support::TestSession third("C");
    const std::string out3 = ReadAndWrite(keys.Path(), out2, "", third);
    const Written w1 = Split(out1);
    const Written w2 = Split(out2);
    const Written w3 = Split(out3);
    FUZZ_CHECK(w2.file == w3.file);
    // Each write seals afresh and both recover the same password; a stored
    // text that could not be recovered is written back as it was read.
    const platform::ProtectedStore store(keys.Path() / "wexonda", keys.Path() / "machine-id");
    const platform::ProtectedText a = store.Unprotect(w2.sealed);
    const platform::ProtectedText b = store.Unprotect(w3.sealed);
    if (a.ok) {
        FUZZ_CHECK(b.ok && a.text == b.text);
    } else {
        FUZZ_CHECK(w2.sealed == w3.sealed);
    }
    FUZZ_CHECK(second.session->account.AccountPassword == first.session->account.AccountPassword ||
               platform::UpperCaseAscii(second.session->account.AccountPassword) == password);

    // The clear password: in no written file, log or prompt, when it is long
    // enough to tell and the same file written without it does not hold it.
    const std::string trimmed(platform::TrimBlanks(password));
    if (trimmed.size() >= 6) {
        testing_support::TestSession fourth("C");
        fuzzing::WriteBytes(fourth.Work() / "wexonda.cfg", out1);
        const ConfigurationHooks hooks = Hooks(keys.Path());
        ReadConfiguration(*fourth.session, hooks);
        fourth.session->account.AccountPassword.clear();
        fourth.session->account.KeptProtectedPassword.clear();
        WriteConfiguration(*fourth.session, hooks);
        const std::string without = fuzzing::ReadBytes(fourth.Work() / "wexonda.cfg");
        if (without.find(trimmed) == std::string::npos) {
            FUZZ_CHECK(out1.find(trimmed) == std::string::npos);
            FUZZ_CHECK(out2.find(trimmed) == std::string::npos);
        }
        // A refused value is logged as it stands: the log and the prompts may
        // hold the password's text only when another line of the file does.
        if (OutsidePasswordLines(parts[0]).find(trimmed) == std::string::npos) {
            FUZZ_CHECK(platform::UpperCaseAscii(first.log.content).find(trimmed) == std::string::npos);
            FUZZ_CHECK(platform::UpperCaseAscii(second.log.content).find(trimmed) == std::string::npos);
            FUZZ_CHECK(platform::UpperCaseAscii(Shown(first.prompts)).find(trimmed) == std::string::npos);
        }
    }
    return 0;
}
