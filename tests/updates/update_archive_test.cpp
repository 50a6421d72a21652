// The signed monthly archive: a valid one installs the month's pair and
// nothing else; every refused one leaves the folder exactly as it was.
#include "wexonda/updates/update_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/database_builder.h"
#include "tests/support/spawn.h"
#include "tests/support/temp_dir.h"
#include "tools/sign_update/update_signer.h"

namespace {

namespace fs = std::filesystem;
using signer::EntryKind;
using signer::ZipEntry;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using wexonda::ArchiveOutcome;

// Every archive and every install call in this file uses this one month, so only entries named for
// it with a .DAT or .IDX extension can install; the "another month" case shows that a correctly
// signed pair for the next month is refused.
const std::string kMonth = "200711";

// The folder's files (links as "-> target") with their bytes.
std::map<std::string, std::string> Contents(const fs::path& folder)
{
    // Builds a snapshot for comparing the folder before and after an install. Links are recorded
    // by their target text, so they are never followed. A subfolder is marked "<folder>" and its
    // files are read one level down. Every other entry maps to its bytes. Two snapshots then
    // differ whenever a name was added, removed, rewritten or replaced.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // symlink_status rather than status, so a link to a folder or a file is seen as a link and
        // not as whatever it points at.
        if (fs::is_symlink(entry.symlink_status())) {
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_directory(entry.symlink_status())) {
            files[name] = "<folder>";
            for (const auto& inner : fs::directory_iterator(entry.path())) {
                files[name + "/" + inner.path().filename().string()] = ReadFile(inner.path());
            }
        } else {
            files[name] = ReadFile(entry.path());
        }
    }
    return files;
}

class UpdateArchiveTest : public ::testing::Test {
protected:
    // Each test gets a fresh work folder holding only wexonda.cfg, plus two independent key pairs:
    // pair signs and verifies throughout, and other only signs the wrong-key case.
    UpdateArchiveTest()
    {
        pair = signer::MakeKeyPair();
        other = signer::MakeKeyPair();
        folder = dir.Path() / "work";
        fs::create_directories(folder);
        // The configuration file must survive every install unchanged; each expected snapshot
        // lists it with these exact bytes.
        WriteFile(folder / "wexonda.cfg", "KEEP=1\r\n");
    }

    std::vector<ZipEntry> Good() const
    {
        // The smallest valid archive: exactly the month's data and index files, both regular
        // files.
        return {{kMonth + ".DAT", data, EntryKind::File}, {kMonth + ".IDX", index, EntryKind::File}};
    }
    std::string Signed(const std::vector<ZipEntry>& entries, bool stored = false) const
    {
        // BuildZip deflates unless stored is true; the check keeps a failed build from quietly
        // becoming an empty archive that would be refused for the wrong reason.
        const std::string zip = signer::BuildZip(entries, stored);
        EXPECT_FALSE(zip.empty());
        // The result is the zip followed by its signature; the "signature of a shorter zip" case
        // relies on the zip being its prefix.
        return signer::SignZip(zip, pair.secretKey);
    }
    ArchiveOutcome Install(const std::string& bytes, const wexonda::ArchiveLimits& limits = {})
    {
        // Always installs for kMonth under the publisher's public key, with default limits unless
        // a test passes its own.
        return wexonda::InstallArchiveBytes(bytes, folder, kMonth, pair.publicHex, limits);
    }

    TempDir dir;
    fs::path folder;
    signer::KeyPair pair;
    signer::KeyPair other;
    // 30000 + 11 = 30011 bytes of data and 4000 + 12 = 4012 of index; the long runs compress well,
    // so deflated and stored archives carry the same content in very different sizes.
    std::string data = std::string(30000, 'D') + "end of data";
    std::string index = std::string(4000, 'I') + "end of index";
};

TEST_F(UpdateArchiveTest, ValidArchiveInstallsTheMonthsPairOnly)
{
    // Both entry forms must install to identical bytes.
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored" : "deflated");
        // Removes the pair left by the previous pass, so each pass starts with only the
        // configuration file and the stale temporary.
        fs::remove(folder / (kMonth + ".DAT"));
        fs::remove(folder / (kMonth + ".IDX"));
        // A stale temporary from an interrupted install is replaced.
        WriteFile(folder / (kMonth + ".DAT.new"), "stale");
        ASSERT_EQ(Install(Signed(Good(), stored)), ArchiveOutcome::Installed);
        const std::map<std::string, std::string> expected = {
            {"wexonda.cfg", "KEEP=1\r\n"}, {kMonth + ".DAT", data}, {kMonth + ".IDX", index}};
        // The expected map has no .DAT.new entry, so the stale temporary must be gone after the
        // install, not left beside the new pair.
        EXPECT_EQ(Contents(folder), expected);
    }
}

TEST_F(UpdateArchiveTest, AMonthIsInstalledWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        bool oldIndex;      // an index of the month is there before
        bool folderAtData;  // a folder stands at the data file's name
        ArchiveOutcome outcome;
    };
    // Only the first case installs; in both blocked cases the new pair must leave no trace,
    // whether or not an old index existed.
    const std::vector<Case> cases = {
        {"over an old pair", true, false, ArchiveOutcome::Installed},
        {"data file blocked, old index", true, true, ArchiveOutcome::CannotWrite},
        {"data file blocked, no index", false, true, ArchiveOutcome::CannotWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt from nothing for each case, so one case's leftovers cannot change the next
        // case's snapshot.
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteFile(folder / "wexonda.cfg", "KEEP=1\r\n");
        if (c.oldIndex) WriteFile(folder / (kMonth + ".IDX"), "old index");
        if (c.folderAtData) {
            // A non-empty folder at the data file's name keeps the data file from being written
            // there, giving CannotWrite; the planted file is part of the snapshot, so its removal
            // would be caught.
            fs::create_directories(folder / (kMonth + ".DAT"));
            WriteFile(folder / (kMonth + ".DAT") / "inside", "planted");
        } else {
            WriteFile(folder / (kMonth + ".DAT"), "old data");
        }
        const std::map<std::string, std::string> before = Contents(folder);

        EXPECT_EQ(Install(Signed(Good())), c.outcome);

        // On success the "old data" and "old index" bytes are replaced by the archive's.
        if (c.outcome == ArchiveOutcome::Installed) {
            const std::map<std::string, std::string> expected = {
                {"wexonda.cfg", "KEEP=1\r\n"}, {kMonth + ".DAT", data}, {kMonth + ".IDX", index}};
            EXPECT_EQ(Contents(folder), expected);
        } else {
            // Neither the new index beside the old data nor a kept copy stays.
            EXPECT_EQ(Contents(folder), before);
        }
    }
}

TEST_F(UpdateArchiveTest, EntryNamesMatchInAnyLetterCase)
{
    // Lower-case names, with the index first: both still land under the upper-case .DAT and .IDX
    // names, so neither letter case nor entry order matters.
    EXPECT_EQ(Install(Signed({{kMonth + ".idx", index, EntryKind::File}, {kMonth + ".dat", data, EntryKind::File}})),
              ArchiveOutcome::Installed);
    EXPECT_EQ(ReadFile(folder / (kMonth + ".DAT")), data);
    EXPECT_EQ(ReadFile(folder / (kMonth + ".IDX")), index);
}

TEST_F(UpdateArchiveTest, EveryRefusedArchiveWritesNothing)
{
    // good is the valid signed archive and zip is the same entries unsigned; most cases below
    // derive from one of the two.
    const std::string good = Signed(Good());
    const std::string zip = signer::BuildZip(Good(), false);
    std::string flipped = good;
    // Flips the lowest bit of the byte one third of the way in; the expected BadSignature rather
    // than BadEntries shows the signature is checked before the zip is read.
    flipped[flipped.size() / 3] = static_cast<char>(flipped[flipped.size() / 3] ^ 0x01);
    // Appends the extra entries after the valid pair, so each such case differs from good only by
    // what was added.
    auto with = [&](std::vector<ZipEntry> extra) {
        std::vector<ZipEntry> entries = Good();
        entries.insert(entries.end(), extra.begin(), extra.end());
        return Signed(entries);
    };
    // 3 << 20 = 3,145,728 zero bytes deflate to a small entry; against the limit below of 1 << 20
    // = 1,048,576 bytes per entry, the unpacked size makes the archive TooLarge.
    const std::string bomb = Signed({{kMonth + ".DAT", std::string(3u << 20, '\0'), EntryKind::File},
                                     {kMonth + ".IDX", index, EntryKind::File}});
    wexonda::ArchiveLimits small;
    small.maxEntryBytes = 1u << 20;

    struct Case {
        const char* name;
        std::string bytes;
        ArchiveOutcome outcome;
        // Default limits unless a case sets them; an empty signer is replaced by the publisher's
        // key when the case runs.
        wexonda::ArchiveLimits limits = {};
        std::string signer = {};
    };
    // The outcomes follow the checking order. NoSignature is expected when the signed trailer is
    // missing or cut short. BadSignature is expected when the bytes or key do not match.
    // BadEntries covers a correctly signed archive that is not a zip, or that holds anything but
    // the month's two regular files exactly once. TooLarge covers an oversize unpacked entry, and
    // CannotRead a first limit field of 100, below the archive's size. The shorter-zip case joins
    // the full zip to a signature made over the zip less its last byte.
    const std::vector<Case> cases = {
        {"empty", "", ArchiveOutcome::NoSignature},
        {"truncated", good.substr(0, good.size() - 9), ArchiveOutcome::NoSignature},
        {"zip without signature", zip, ArchiveOutcome::NoSignature},
        {"trailer only", "WXUPDSG1", ArchiveOutcome::NoSignature},
        {"signed by another key", signer::SignZip(zip, other.secretKey), ArchiveOutcome::BadSignature},
        {"one byte flipped", flipped, ArchiveOutcome::BadSignature},
        {"signature of a shorter zip",
         zip + signer::SignZip(zip.substr(0, zip.size() - 1), pair.secretKey).substr(zip.size() - 1),
         ArchiveOutcome::BadSignature},
        {"no publisher key", good, ArchiveOutcome::BadSignature, {}, "none"},
        {"not a zip", signer::SignZip(std::string(20000, 'x'), pair.secretKey), ArchiveOutcome::BadEntries},
        {"path out of the folder", with({{"../wexonda.cfg", "EVIL=1", EntryKind::File}}), ArchiveOutcome::BadEntries},
        {"the configuration file", with({{"wexonda.cfg", "EVIL=1", EntryKind::File}}), ArchiveOutcome::BadEntries},
        {"a path to the data file", Signed({{"sub/" + kMonth + ".DAT", data, EntryKind::File},
                                            {kMonth + ".IDX", index, EntryKind::File}}),
         ArchiveOutcome::BadEntries},
        {"another month",
         Signed({{"200712.DAT", data, EntryKind::File}, {"200712.IDX", index, EntryKind::File}}),
         ArchiveOutcome::BadEntries},
        {"a link for the data file",
         Signed({{kMonth + ".DAT", "/etc/passwd", EntryKind::Symlink}, {kMonth + ".IDX", index, EntryKind::File}}),
         ArchiveOutcome::BadEntries},
        {"a folder entry", with({{"ham0/", "", EntryKind::Folder}}), ArchiveOutcome::BadEntries},
        {"a duplicate entry", with({{kMonth + ".DAT", "second", EntryKind::File}}), ArchiveOutcome::BadEntries},
        {"one entry only", Signed({{kMonth + ".DAT", data, EntryKind::File}}), ArchiveOutcome::BadEntries},
        {"an empty zip", Signed({}), ArchiveOutcome::BadEntries},
        {"a deflate bomb", bomb, ArchiveOutcome::TooLarge, small},
        {"larger than an archive may be", good, ArchiveOutcome::CannotRead, wexonda::ArchiveLimits{100, 1u << 20}},
    };
    // One snapshot serves every case, because no case may change the folder.
    const std::map<std::string, std::string> before = Contents(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "none" case passes a string that is no key at all, which must be refused as
        // BadSignature.
        const std::string signerHex = c.signer.empty() ? pair.publicHex : c.signer;
        EXPECT_EQ(wexonda::InstallArchiveBytes(c.bytes, folder, kMonth, signerHex, c.limits), c.outcome);
        EXPECT_EQ(Contents(folder), before);
    }
}

TEST_F(UpdateArchiveTest, ArchiveFileIsReadWholeAndNeverThroughALink)
{
    // The archive path lies inside the work folder and is first made a link to a valid signed file
    // elsewhere.
    const fs::path archive = folder / (kMonth + ".exe");
    WriteFile(dir.Path() / "elsewhere.exe", Signed(Good()));
    fs::create_symlink(dir.Path() / "elsewhere.exe", archive);
    // Refused as CannotRead even though the link's target holds a valid archive, and nothing is
    // installed.
    EXPECT_EQ(wexonda::InstallArchiveFile(archive, folder, kMonth, pair.publicHex), ArchiveOutcome::CannotRead);
    EXPECT_FALSE(fs::exists(folder / (kMonth + ".DAT")));

    fs::remove(archive);
    // The same bytes as a regular file at the same path install normally.
    WriteFile(archive, Signed(Good()));
    EXPECT_EQ(wexonda::InstallArchiveFile(archive, folder, kMonth, pair.publicHex), ArchiveOutcome::Installed);
    EXPECT_EQ(ReadFile(folder / (kMonth + ".DAT")), data);
}

TEST_F(UpdateArchiveTest, TemporaryNamesAreNeverFollowed)
{
    // A link planted at a temporary name must not carry the data elsewhere.
    const fs::path outside = dir.Path() / "outside";
    WriteFile(outside, "untouched");
    // A link at the index's temporary name, pointing outside the work folder.
    fs::create_symlink(outside, folder / (kMonth + ".IDX.new"));
    // The install still succeeds without writing through the link, and the final index is a
    // regular file, checked with symlink_status so a link would not be followed.
    EXPECT_EQ(Install(Signed(Good())), ArchiveOutcome::Installed);
    EXPECT_EQ(ReadFile(outside), "untouched");
    EXPECT_EQ(ReadFile(folder / (kMonth + ".IDX")), index);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(folder / (kMonth + ".IDX"))));
}

}  // namespace

namespace {

// wexonda-sign-update end to end: a key pair, a pair from wexonda-mkdb
// --update, and the archive it signs installs under the printed key.
TEST(SignUpdateTool, SignsAnUpdatePairThatInstalls)
{
    TempDir dir;
    const fs::path work = dir.Path() / "work";
    fs::create_directories(work);
    const fs::path key = dir.Path() / "publisher.key";
    // Runs the built signing tool with "keygen <path>"; the first line it prints is the public key
    // text, which must be 64 characters.
    const testing_support::SpawnResult keygen =
        testing_support::Spawn({WEXONDA_SIGN_UPDATE_PATH, {"keygen", key.string()}, {}, {}});
    ASSERT_EQ(keygen.status, 0) << keygen.err;
    const std::string publicHex = keygen.out.substr(0, keygen.out.find('\n'));
    EXPECT_EQ(publicHex.size(), 64u);
    struct stat info {};
    ASSERT_EQ(::stat(key.c_str(), &info), 0);
    // The key file's permission bits must be exactly 0600, readable and writable by its owner
    // only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // An existing key is never replaced.
    EXPECT_NE(testing_support::Spawn({WEXONDA_SIGN_UPDATE_PATH, {"keygen", key.string()}, {}, {}}).status, 0);

    // Writes the month's data and index pair into work from a single record.
    testing_support::WriteUpdatePair(work, kMonth, {"W1AW|197=20071115|184=NOVEMBER"});
    const fs::path archive = dir.Path() / (kMonth + ".exe");
    // "sign <key> <folder> <month> <archive>" packs and signs that folder's pair for the month.
    const testing_support::SpawnResult sign = testing_support::Spawn(
        {WEXONDA_SIGN_UPDATE_PATH, {"sign", key.string(), work.string(), kMonth, archive.string()}, {}, {}});
    ASSERT_EQ(sign.status, 0) << sign.err;

    const fs::path target = dir.Path() / "target";
    fs::create_directories(target);
    // Installed into a separate empty folder with the key keygen printed; both files must match
    // the signed originals byte for byte.
    EXPECT_EQ(wexonda::InstallArchiveFile(archive, target, kMonth, publicHex), ArchiveOutcome::Installed);
    EXPECT_EQ(ReadFile(target / (kMonth + ".DAT")), ReadFile(work / (kMonth + ".DAT")));
    EXPECT_EQ(ReadFile(target / (kMonth + ".IDX")), ReadFile(work / (kMonth + ".IDX")));
}

}  // namespace
