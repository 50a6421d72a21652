// The monthly archive's check and unpacking over any bytes: signed with the
// publisher's key (so the zip reader sees them) or as they come (so the
// signature check does). Nothing is ever written but the month's two files,
// and those only when the install succeeds; no temporary file stays. Its
// seeds are real signed archives (update_archive_seeds, run by scripts/fuzz).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/update_archive_publisher.h"
#include "tests/support/temp_dir.h"
#include "tools/sign_update/update_signer.h"
#include "wexonda/updates/update_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const signer::KeyPair& publisher = fuzzing::UpdateArchivePublisher();
    const std::string archive = (data[0] & 1) != 0 ? signer::SignZip(bytes, publisher.secretKey) : bytes;

    testing_support::TempDir dir;
    wexonda::ArchiveLimits limits;
    limits.maxEntryBytes = 1u << 20;
    const wexonda::ArchiveOutcome outcome =
        wexonda::InstallArchiveBytes(archive, dir.Path(), fuzzing::kUpdateArchiveMonth, publisher.publicHex, limits);

    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.insert(entry.path().filename().string());
        FUZZ_CHECK(entry.is_regular_file());
    }
    if (outcome == wexonda::ArchiveOutcome::Installed) {
        const std::string month = fuzzing::kUpdateArchiveMonth;
        FUZZ_CHECK((names == std::set<std::string>{month + ".DAT", month + ".IDX"}));
    } else {
        FUZZ_CHECK(names.empty());
    }
    return 0;
}
