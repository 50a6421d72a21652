// wexonda-sign-update: makes a publisher key pair and signs monthly update
// pairs into the archives the update server hands out. Test tooling.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "tools/sign_update/update_signer.h"

namespace {

constexpr const char* kUsage =
    "usage: wexonda-sign-update keygen SECRET-KEY-FILE\n"
    "       wexonda-sign-update sign SECRET-KEY-FILE WORK-DIR yyyymm ARCHIVE [--stored]\n"
    "  keygen  writes a new secret key (mode 0600, never over an existing file) and\n"
    "          prints the public key as 64 hex digits (UPDATEARCHIVESIGNER=)\n"
    "  sign    puts WORK-DIR/yyyymm.DAT and yyyymm.IDX (as wexonda-mkdb --update\n"
    "          writes them) into a signed archive\n";

// Prints the message after the tool's name and returns exit status 1, so callers can return
// fail(...) directly.
int fail(const std::string& message)
{
    std::fprintf(stderr, "wexonda-sign-update: %s\n", message.c_str());
    return 1;
}

int keygen(const std::filesystem::path& file)
{
    const signer::KeyPair pair = signer::MakeKeyPair();
    // An empty secret key is how MakeKeyPair reports a failure.
    if (pair.secretKey.empty()) return fail("cannot make a key pair");
    // O_EXCL refuses an existing file and O_NOFOLLOW a symbolic link as the last component; mode
    // 0600 limits the key to its owner.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + file.string() + " (it must not exist yet)");
    // fsync comes before close, so success means the key reached the disk.
    const bool written = platform::WriteAll(fd, pair.secretKey) && ::fsync(fd) == 0;
    // On any write, sync or close failure, the partly written file is removed so that a later run
    // can create it again.
    if (::close(fd) != 0 || !written) {
        ::unlink(file.c_str());
        return fail("cannot write " + file.string());
    }
    // The public key is printed only after the secret key has been stored.
    std::printf("%s\n", pair.publicHex.c_str());
    return 0;
}

// month.suffix in folder, the suffix in any letter case (mkdb writes .DAT and .IDX).
std::filesystem::path findPairFile(const std::filesystem::path& folder, const std::string& month,
                                   std::string_view suffix)
{
    std::error_code error;
    // An error, such as a missing folder, ends the loop with no match and returns an empty path.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The name must be the month, a dot and exactly three more characters; with month
        // "202401", "202401.dat" fits.
        if (name.size() != month.size() + 4 || name.compare(0, month.size() + 1, month + ".") != 0) continue;
        std::string tail = name.substr(month.size() + 1);
        // ASCII lower-case letters become upper case, so ".dat" matches "DAT".
        for (char& c : tail) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (tail == suffix) return entry.path();
    }
    return {};
}

int sign(const std::filesystem::path& keyFile, const std::filesystem::path& work, const std::string& month,
         const std::filesystem::path& archive, bool stored)
{
    const platform::FileRead key = platform::ReadWholeFile(keyFile, 1024);
    // Only a file of exactly 64 bytes passes, the size of a libsodium signing secret key.
    if (!key || key.Bytes().size() != 64) return fail("not a secret key file: " + keyFile.string());
    std::vector<signer::ZipEntry> entries;
    for (std::string_view suffix : {"DAT", "IDX"}) {
        const std::filesystem::path file = findPairFile(work, month, suffix);
        if (file.empty()) return fail("no " + month + "." + std::string(suffix) + " in " + work.string());
        const platform::FileRead bytes = platform::ReadWholeFile(file);
        if (!bytes) return fail("cannot read " + file.string());
        // Entries are named with the upper-case suffix, whatever case the file has on disk.
        entries.push_back({month + "." + std::string(suffix), std::string(bytes.Bytes()), signer::EntryKind::File});
    }
    const std::string zip = signer::BuildZip(entries, stored);
    if (zip.empty()) return fail("cannot build the zip");
    const std::string signedArchive = signer::SignZip(zip, key.Bytes());
    platform::FileWriteFailure failure;
    // The archive is written atomically through a temporary file named after it with ".tmp".
    if (!platform::WriteFileAtomically(archive, signedArchive, archive.filename().string() + ".tmp", &failure)) {
        return fail(platform::DescribeWriteFailure(failure));
    }
    return 0;
}

bool isMonth(std::string_view text)
{
    // Six digits only; the month's value is not range-checked.
    return text.size() == 6 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "keygen") return keygen(args[1]);
    // sign needs exactly five arguments, or six with "--stored" last, and a six-digit month;
    // anything else prints the usage and exits with 2.
    if ((args.size() == 5 || (args.size() == 6 && args[5] == "--stored")) && args[0] == "sign" && isMonth(args[3])) {
        return sign(args[1], args[2], args[3], args[4], args.size() == 6);
    }
    std::fputs(kUsage, stderr);
    return 2;
}
