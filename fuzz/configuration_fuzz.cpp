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

// The file with the value of every clear password line filled with filler,
// blanks kept: every line keeps its length and place, so the reader takes
// the same steps and logs the same program texts, only with another
// password, one that shares no character with the real one.
std::string WithPasswordFilled(std::string file, char filler)
{
    constexpr std::string_view kClearKey = "INTERNETPASSWORD=";
    std::size_t start = 0;
    while (start <= file.size()) {
        std::size_t end = file.find_first_of("\r\n", start);
        if (end == std::string::npos) end = file.size();
        const std::string_view line(file.data() + start, end - start);
        if (platform::UpperCase1252(platform::TrimBlanks(line)).starts_with(kClearKey)) {
            for (std::size_t i = start + line.find('=') + 1; i < end; ++i) {
                if (file[i] != ' ') file[i] = filler;
            }
        }
        start = end + 1;
    }
    return file;
}

// A character outside password, as a stand-in for it; 0 when there is none.
char FillerOutside(std::string_view password)
{
    for (char c : std::string_view("#%&*+-/0123456789:;<>?@_~")) {
        if (password.find(c) == std::string_view::npos) return c;
    }
    return 0;
}

// Whether leaked, the text of a run with the password, holds the password
// where without, the text of the same run with another password, does not:
// the program's own texts (line numbers, other settings' values) are the
// same in both, so only the password itself can make them differ.
bool Leaks(const std::string& leaked, const std::string& without, std::string_view password)
{
    return platform::UpperCaseAscii(leaked).find(password) != std::string::npos &&
           platform::UpperCaseAscii(without).find(password) == std::string::npos;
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
    // The password is stored without its leading and trailing blanks.
    const std::string trimmed(platform::TrimBlanks(password));
    FUZZ_CHECK(second.session->account.AccountPassword == first.session->account.AccountPassword ||
               platform::UpperCaseAscii(second.session->account.AccountPassword) == trimmed);

    // The clear password: in no written file, log or prompt, when it is long
    // enough to tell and the same file written without it does not hold it.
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
        // The log and the prompts may hold the password's text only where the
        // same run with another password holds it too, as the program's own
        // texts and other lines' values do.
        const char filler = FillerOutside(trimmed);
        if (filler != 0) {
            testing_support::TestSession firstWithout("C");
            if (!parts[2].empty()) {
                fuzzing::WriteBytes(firstWithout.Work() / "readingconfig", "READING CONFIG\r\n");
            }
            ReadAndWrite(keys.Path(), WithPasswordFilled(parts[0], filler), parts[1], firstWithout);
            FUZZ_CHECK(!Leaks(first.log.content, firstWithout.log.content, trimmed));
            FUZZ_CHECK(!Leaks(Shown(first.prompts), Shown(firstWithout.prompts), trimmed));
        }
        // The second run read the first one's file; the file written without
        // the password holds the same lines but for the sealed value.
        testing_support::TestSession secondWithout("C");
        ReadAndWrite(keys.Path(), without, "", secondWithout);
        FUZZ_CHECK(!Leaks(second.log.content, secondWithout.log.content, trimmed));
    }
    return 0;
}
