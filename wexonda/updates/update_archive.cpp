// The monthly archive's check and unpacking: signature first, then libarchive
// over the zip in memory, two passes (the entry list, then the data), every
// byte counted as it is written.
#include "wexonda/updates/update_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/file_io.h"
#include "platform/fresh_file.h"
#include "platform/signature_check.h"

namespace wexonda {

namespace {

namespace fs = std::filesystem;

// The file ends with the signature and then the trailer; everything before the two of them is the
// zip.
constexpr std::size_t kSignedTail = platform::kSignatureBytes + kArchiveTrailer.size();

struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

ArchivePtr openZip(std::string_view zip)
{
    ArchivePtr reader(archive_read_new());
    if (!reader) return nullptr;
    if (archive_read_support_format_zip(reader.get()) != ARCHIVE_OK) return nullptr;
    // The reader works on the caller's bytes in place, so zip has to outlive the returned reader;
    // any setup failure gives nullptr.
    if (archive_read_open_memory(reader.get(), zip.data(), zip.size()) != ARCHIVE_OK) return nullptr;
    return reader;
}

// Which of the two wanted entries a header names: 0 the data file, 1 the
// index, -1 anything else (links, folders, other names, paths).
int entrySlot(archive_entry* entry, const std::array<std::string, 2>& names)
{
    if (archive_entry_filetype(entry) != AE_IFREG) return -1;
    if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr) return -1;
    const char* path = archive_entry_pathname(entry);
    if (path == nullptr) return -1;
    // The whole pathname is compared after upper-casing, so "202401.dat" matches "202401.DAT" but
    // "x/202401.DAT" does not.
    const std::string upper = platform::UpperCaseAscii(path);
    for (int slot = 0; slot < 2; ++slot) {
        if (upper == names[static_cast<std::size_t>(slot)]) return slot;
    }
    return -1;
}

// The entry list: exactly the two names, once each, regular files.
bool entriesAcceptable(std::string_view zip, const std::array<std::string, 2>& names)
{
    // This first pass reads only the headers and skips every entry's data.
    ArchivePtr reader = openZip(zip);
    if (!reader) return false;
    bool seen[2] = {false, false};
    int count = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK) return false;
        const int slot = entrySlot(entry, names);
        // An unknown, linked or repeated entry refuses the whole archive; an archive with no
        // entries ends the loop with nothing seen and is refused too.
        if (slot < 0 || seen[slot]) return false;
        seen[slot] = true;
        if (++count > 2) return false;
        if (archive_read_data_skip(reader.get()) != ARCHIVE_OK) return false;
    }
    return seen[0] && seen[1];
}

class TemporaryFiles {
public:
    ~TemporaryFiles()
    {
        // Every file still listed is removed when the installer returns, which covers each early
        // return; Keep empties the list once the renames have succeeded.
        for (const fs::path& file : files_) ::unlink(file.c_str());
    }
    void Add(const fs::path& file) { files_.push_back(file); }
    void Keep() { files_.clear(); }

private:
    std::vector<fs::path> files_;
};

// Writes one entry's data to a fresh file; the outcome on failure.
ArchiveOutcome writeEntry(archive* reader, const fs::path& target, std::uint64_t maxBytes, TemporaryFiles& temporaries)
{
    // A stale one from an interrupted install goes; a link is removed, not followed.
    const int fd = platform::CreateFreshFile(target);
    if (fd < 0) return ArchiveOutcome::CannotWrite;
    // The file is registered only once it has been created, so any failure from here on removes
    // the partial file.
    temporaries.Add(target);
    std::array<char, 64 * 1024> buffer{};
    std::uint64_t written = 0;
    ArchiveOutcome outcome = ArchiveOutcome::Installed;
    for (;;) {
        const la_ssize_t n = archive_read_data(reader, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            outcome = ArchiveOutcome::BadEntries;
            break;
        }
        // The count grows before the write, so a chunk that passes the limit is never written.
        // With a limit of 100 and a first read of 65536 bytes, the result is TooLarge with an
        // empty file.
        written += static_cast<std::uint64_t>(n);
        if (written > maxBytes) {
            outcome = ArchiveOutcome::TooLarge;
            break;
        }
        if (!platform::WriteAll(fd, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            outcome = ArchiveOutcome::CannotWrite;
            break;
        }
    }
    // The first failure wins: fsync runs only after a clean copy, and a failed close changes only
    // an Installed result.
    if (outcome == ArchiveOutcome::Installed && ::fsync(fd) != 0) outcome = ArchiveOutcome::CannotWrite;
    if (::close(fd) != 0 && outcome == ArchiveOutcome::Installed) outcome = ArchiveOutcome::CannotWrite;
    return outcome;
}

}  // namespace

std::string_view DescribeArchiveOutcome(ArchiveOutcome outcome)
{
    switch (outcome) {
    case ArchiveOutcome::Installed: return "installed";
    case ArchiveOutcome::CannotRead: return "the archive cannot be read";
    case ArchiveOutcome::NoSignature: return "the archive carries no signature";
    case ArchiveOutcome::BadSignature: return "the archive's signature is not the publisher's";
    case ArchiveOutcome::BadEntries: return "the archive holds something other than the month's two files";
    case ArchiveOutcome::TooLarge: return "a file in the archive is too large";
    case ArchiveOutcome::CannotWrite: return "the month's files cannot be written";
    }
    return "";
}

std::array<std::string, 2> InstallTemporaryNames(std::string_view month)
{
    const std::string stem(month);
    // The month is not checked here: "202401" gives "202401.DAT.new" and "202401.IDX.new".
    return {stem + ".DAT.new", stem + ".IDX.new"};
}

bool IsInstallTemporary(std::string_view name)
{
    constexpr std::size_t kMonthLength = 6;
    if (name.size() <= kMonthLength) return false;
    const std::string_view month = name.substr(0, kMonthLength);
    // "202401.IDX.new" qualifies; "20240.DAT.new" fails the digit test at its sixth character, and
    // "202401.DAT" fails the name comparison.
    if (month.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const std::array<std::string, 2> names = InstallTemporaryNames(month);
    return name == names[0] || name == names[1];
}

ArchiveOutcome InstallArchiveBytes(std::string_view bytes, const fs::path& folder, std::string_view month,
                                   std::string_view signerHex, const ArchiveLimits& limits)
{
    // Six digits are checked before anything is read, which also keeps every name built from month
    // inside folder.
    if (month.size() != 6 || month.find_first_not_of("0123456789") != std::string_view::npos) {
        return ArchiveOutcome::CannotWrite;
    }
    if (bytes.size() > limits.maxArchiveBytes) return ArchiveOutcome::CannotRead;
    // A file no longer than the signed tail would leave an empty zip, so it counts as unsigned.
    if (bytes.size() <= kSignedTail || bytes.substr(bytes.size() - kArchiveTrailer.size()) != kArchiveTrailer) {
        return ArchiveOutcome::NoSignature;
    }
    const std::string_view zip = bytes.substr(0, bytes.size() - kSignedTail);
    const std::string_view signature = bytes.substr(zip.size(), platform::kSignatureBytes);
    // The signature covers the zip bytes only and is checked before libarchive parses any of them.
    if (!platform::SignatureCheck(zip, signature, signerHex)) return ArchiveOutcome::BadSignature;

    const std::string upperMonth = platform::UpperCaseAscii(month);
    const std::array<std::string, 2> names = {upperMonth + ".DAT", upperMonth + ".IDX"};
    if (!entriesAcceptable(zip, names)) return ArchiveOutcome::BadEntries;

    const std::array<fs::path, 2> finals = {folder / (std::string(month) + ".DAT"),
                                            folder / (std::string(month) + ".IDX")};
    const std::array<std::string, 2> temporaryNames = InstallTemporaryNames(month);
    const std::array<fs::path, 2> temporaries = {folder / temporaryNames[0], folder / temporaryNames[1]};
    // cleanup is declared before reader, so the reader is freed first and the temporaries are
    // removed afterwards on every early return.
    TemporaryFiles cleanup;
    ArchivePtr reader = openZip(zip);
    if (!reader) return ArchiveOutcome::BadEntries;
    bool written[2] = {false, false};
    archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status != ARCHIVE_OK) return ArchiveOutcome::BadEntries;
        // The list was checked; a reader that sees it otherwise now refuses.
        const int slot = entrySlot(entry, names);
        // The second pass checks each header again and writes each slot at most once.
        if (slot < 0 || written[slot]) return ArchiveOutcome::BadEntries;
        const ArchiveOutcome outcome =
            writeEntry(reader.get(), temporaries[static_cast<std::size_t>(slot)], limits.maxEntryBytes, cleanup);
        if (outcome != ArchiveOutcome::Installed) return outcome;
        written[slot] = true;
    }
    if (!written[0] || !written[1]) return ArchiveOutcome::BadEntries;

    // The index goes first: a data file in place means its index is too.
    // The old index stays aside until the data file is in place, so that a
    // failed second step leaves the month as it was.
    const fs::path keptIndex = folder / (std::string(month) + ".IDX.old");
    ::unlink(keptIndex.c_str());
    struct stat oldIndex {};
    const bool hadIndex = ::lstat(finals[1].c_str(), &oldIndex) == 0;
    // A hard link keeps the old index in place while a spare name holds it. If linking fails, only
    // a regular file is moved aside by rename; otherwise the install stops before touching
    // anything.
    if (hadIndex && ::link(finals[1].c_str(), keptIndex.c_str()) != 0 &&
        (!S_ISREG(oldIndex.st_mode) || ::rename(finals[1].c_str(), keptIndex.c_str()) != 0)) {
        return ArchiveOutcome::CannotWrite;
    }
    // Without an old index, undoing means removing the index that was just installed.
    auto restoreIndex = [&] {
        if (hadIndex) {
            // Two links of one file rename as a no-op: the spare link goes then.
            if (::rename(keptIndex.c_str(), finals[1].c_str()) == 0) ::unlink(keptIndex.c_str());
        } else {
            ::unlink(finals[1].c_str());
        }
    };
    // rename replaces the final name in one step, so readers see either the old index or the new
    // one.
    if (::rename(temporaries[1].c_str(), finals[1].c_str()) != 0) {
        restoreIndex();
        return ArchiveOutcome::CannotWrite;
    }
    if (::rename(temporaries[0].c_str(), finals[0].c_str()) != 0) {
        // A data file that cannot be moved in leaves the old index restored, so the month's pair
        // stays as it was.
        restoreIndex();
        return ArchiveOutcome::CannotWrite;
    }
    // Both temporaries now live under their final names, so nothing is left for cleanup to remove.
    cleanup.Keep();
    ::unlink(keptIndex.c_str());
    // Syncing the folder makes the renames durable; if the folder cannot be opened, the install
    // still counts as done.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return ArchiveOutcome::Installed;
}

ArchiveOutcome InstallArchiveFile(const fs::path& archive, const fs::path& folder, std::string_view month,
                                  std::string_view signerHex, const ArchiveLimits& limits)
{
    // O_NOFOLLOW refuses a symbolic link as the archive's last path component.
    const int fd = ::open(archive.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return ArchiveOutcome::CannotRead;
    struct stat info {};
    // The type and the size limit are checked on the open descriptor before the buffer is
    // allocated.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > limits.maxArchiveBytes) {
        ::close(fd);
        return ArchiveOutcome::CannotRead;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        // A read cut short by a signal is retried; an early end of file or an error leaves have
        // short, and the result is CannotRead.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (have != bytes.size()) return ArchiveOutcome::CannotRead;
    return InstallArchiveBytes(bytes, folder, month, signerHex, limits);
}

}  // namespace wexonda
