// update_archive_seeds: writes update_archive_fuzz's seeds from a real
// monthly pair (wexonda-mkdb --update): a good archive and one of each kind
// the installer refuses, each once signed whole (first byte even: taken as
// it comes) and once as the bare zip (first byte odd: the target signs it),
// so that mutations reach both the signature check and the zip reader.
//
//   update_archive_seeds MONTH.DAT MONTH.IDX OUT-DIR
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/update_archive_publisher.h"
#include "tools/sign_update/update_signer.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: update_archive_seeds MONTH.DAT MONTH.IDX OUT-DIR\n", stderr);
        return 2;
    }
    const std::string data = fuzzing::ReadBytes(argv[1]);
    const std::string index = fuzzing::ReadBytes(argv[2]);
    const std::filesystem::path out = argv[3];
    if (data.empty() || index.empty()) {
        std::fputs("update_archive_seeds: the month's pair cannot be read\n", stderr);
        return 1;
    }

    using signer::EntryKind;
    const std::string month = fuzzing::kUpdateArchiveMonth;
    const signer::ZipEntry dat{month + ".DAT", data, EntryKind::File};
    const signer::ZipEntry idx{month + ".IDX", index, EntryKind::File};
    struct Seed {
        const char* name;
        std::vector<signer::ZipEntry> entries;
        bool stored = false;
    };
    const std::vector<Seed> seeds = {
        {"good", {dat, idx}},
        {"good_stored", {dat, idx}, true},
        {"symlink", {dat, {month + ".IDX", "/etc/passwd", EntryKind::Symlink}}},
        {"hardlink", {dat, {month + ".IDX", month + ".DAT", EntryKind::Hardlink}}},
        {"folder", {dat, idx, {"ham0/", "", EntryKind::Folder}}},
        {"folder_at_data_name", {{month + ".DAT/", "", EntryKind::Folder}, idx}},
        {"other_name", {dat, idx, {"wexonda.cfg", "EVIL=1\r\n", EntryKind::File}}},
        {"path_out", {{"../" + month + ".DAT", data, EntryKind::File}, idx}},
        {"other_month", {{"200712.DAT", data, EntryKind::File}, {"200712.IDX", index, EntryKind::File}}},
        {"duplicate", {dat, idx, {month + ".DAT", "second", EntryKind::File}}},
        // Inflates past the target's 1 MiB entry limit from a few kilobytes.
        {"deflate_bomb", {{month + ".DAT", std::string(std::size_t{4} << 20, '\0'), EntryKind::File}, idx}},
    };
    std::filesystem::create_directories(out);
    for (const Seed& seed : seeds) {
        const std::string zip = signer::BuildZip(seed.entries, seed.stored);
        if (zip.empty()) {
            std::fprintf(stderr, "update_archive_seeds: cannot build %s\n", seed.name);
            return 1;
        }
        fuzzing::WriteBytes(out / (std::string(seed.name) + "_signed"),
                            std::string(1, '\0') + signer::SignZip(zip, fuzzing::UpdateArchivePublisher().secretKey));
        fuzzing::WriteBytes(out / (std::string(seed.name) + "_zip"), std::string(1, '\1') + zip);
    }
    return 0;
}
