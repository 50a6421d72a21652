// The monthly archive's check and unpacking over any bytes: signed with the
// publisher's key (so the zip reader sees them) or as they come (so the
// signature check does). Nothing is ever written but the month's two files,
// and those only when the install succeeds; no temporary file stays.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tests/support/temp_dir.h"
#include "tools/sign_update/update_signer.h"
#include "wexonda/updates/update_archive.h"

namespace {

const signer::KeyPair& Publisher()
{
    static const signer::KeyPair pair = signer::KeyPairFromSeed(std::string(32, '\x5a'));
    return pair;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string archive = (data[0] & 1) != 0 ? signer::SignZip(bytes, Publisher().secretKey) : bytes;

    testing_support::TempDir dir;
    wexonda::ArchiveLimits limits;
    limits.maxEntryBytes = 1u << 20;
    const wexonda::ArchiveOutcome outcome =
        wexonda::InstallArchiveBytes(archive, dir.Path(), "200711", Publisher().publicHex, limits);

    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.insert(entry.path().filename().string());
        FUZZ_CHECK(entry.is_regular_file());
    }
    if (outcome == wexonda::ArchiveOutcome::Installed) {
        FUZZ_CHECK((names == std::set<std::string>{"200711.DAT", "200711.IDX"}));
    } else {
        FUZZ_CHECK(names.empty());
    }
    return 0;
}
