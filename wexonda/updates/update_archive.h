// The signed monthly archive and its installation, in-process.
//
// Layout of "yyyymm.exe" (the name is the update server's address scheme;
// the file is never run):
//   bytes 0 .. n-73      a zip archive
//   bytes n-72 .. n-9    the publisher's Ed25519 signature (64 bytes) of
//                        exactly the zip's bytes
//   bytes n-8 .. n-1     the trailer "WXUPDSG1"
// The zip holds exactly two regular entries, yyyymm.DAT and yyyymm.IDX
// (ASCII case ignored), stored or compressed; nothing else is accepted.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace wexonda {

inline constexpr std::string_view kArchiveTrailer = "WXUPDSG1";

struct ArchiveLimits {
    std::uint64_t maxArchiveBytes = std::uint64_t{256} << 20;  // the whole signed file
    std::uint64_t maxEntryBytes = std::uint64_t{512} << 20;    // each entry, counted as written
};

enum class ArchiveOutcome {
    Installed,
    CannotRead,     // missing, not a regular file, unreadable, too large
    NoSignature,    // too short, or no trailer
    BadSignature,   // not the publisher's signature of these bytes, or no valid publisher key
    BadEntries,     // not a zip, or any entry but the month's two regular files
    TooLarge,       // an entry grew past its limit
    CannotWrite,    // a file could not be written or renamed
};

// One line for the log or a test's message.
std::string_view DescribeArchiveOutcome(ArchiveOutcome outcome);

// Checks the signed archive's bytes against signerHex (64 hex digits) before
// any byte reaches the zip reader, then writes month.DAT.new and
// month.IDX.new in folder (stale ones removed, created exclusively, flushed)
// and renames them to month.IDX, then month.DAT. A month is installed whole
// or not at all: the old month.IDX is kept aside as month.IDX.old until the
// data file is in place, and put back when that fails. Whatever fails, the
// temporary files are gone afterwards and the month's files are as before.
ArchiveOutcome InstallArchiveBytes(std::string_view bytes, const std::filesystem::path& folder,
                                   std::string_view month, std::string_view signerHex,
                                   const ArchiveLimits& limits = {});

// The temporary files an installation of month writes beside the month's
// pair before renaming them over it: month.DAT.new and month.IDX.new. A kill
// during the installation leaves them behind.
std::array<std::string, 2> InstallTemporaryNames(std::string_view month);
// Whether name is one of InstallTemporaryNames of any month (six digits).
bool IsInstallTemporary(std::string_view name);

// The same for the archive file (read whole, never through a link).
ArchiveOutcome InstallArchiveFile(const std::filesystem::path& archive, const std::filesystem::path& folder,
                                  std::string_view month, std::string_view signerHex,
                                  const ArchiveLimits& limits = {});

}  // namespace wexonda
