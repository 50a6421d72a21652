// The password protection: round trip, foreign and exposed key files, damaged
// values, and that the clear text never shows in what is stored.
#include "platform/protected_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using platform::ProtectedStore;
using platform::ProtectedText;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace fs = std::filesystem;

// Checks ProtectedStore, which seals a password into upper-case hex text using a key file kept
// under a key folder and tied to a machine id file, and opens it again. Each test gets a fresh
// temporary folder. The fixture writes a machine id there before any store is made. Keys and Store
// build one key folder per name beneath that folder, so two names act as two separate owners with
// separate key files. Tests go through Protect and Unprotect and then look at the key file itself:
// its mode, size, owner, whether it exists and whether it is a link.
class ProtectedStoreTest : public ::testing::Test {
protected:
    ProtectedStoreTest() { WriteFile(MachineId(), "0123456789abcdef0123456789abcdef\n"); }

    fs::path Keys(const char* name = "keys") const { return dir.Path() / name / "wexonda"; }
    fs::path MachineId() const { return dir.Path() / "machine-id"; }
    ProtectedStore Store(const char* name = "keys") const { return ProtectedStore(Keys(name), MachineId()); }

    TempDir dir;
};

// True when every character is 0-9 or A-F; lower-case digits fail, and an empty text passes.
bool isUpperHex(const std::string& text)
{
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

TEST_F(ProtectedStoreTest, RoundTripsAndCreatesAPrivateKeyFile)
{
    ProtectedStore store = Store();
    ProtectedText sealed = store.Protect("SECRET PW");
    ASSERT_TRUE(sealed.ok) << sealed.error;
    EXPECT_TRUE(isUpperHex(sealed.text));
    // 24 nonce bytes, 16 tag bytes, 9 text bytes, two digits each.
    EXPECT_EQ(sealed.text.size(), (24u + 16u + 9u) * 2u);
    // Neither the clear text nor its hex digits may appear anywhere in the sealed value.
    EXPECT_EQ(sealed.text.find("SECRET"), std::string::npos);
    EXPECT_EQ(sealed.text.find("534543524554"), std::string::npos);  // "SECRET" in hex

    struct stat info {};
    // The first Protect creates the key file. Mode 0600 leaves read and write to the owner alone,
    // and 32 bytes is the length the wrong-size case below depends on.
    ASSERT_EQ(::stat((Keys() / "password.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);

    ProtectedText clear = store.Unprotect(sealed.text);
    ASSERT_TRUE(clear.ok) << clear.error;
    EXPECT_EQ(clear.text, "SECRET PW");

    // A fresh nonce every time; the same key file opens both.
    ProtectedText again = store.Protect("SECRET PW");
    ASSERT_TRUE(again.ok);
    // Two seals of the same text differ, so equal stored values do not show that the passwords are
    // equal.
    EXPECT_NE(again.text, sealed.text);
    EXPECT_EQ(store.Unprotect(again.text).text, "SECRET PW");
}

TEST_F(ProtectedStoreTest, EmptyPasswordIsEmptyAndMakesNoKey)
{
    ProtectedStore store = Store();
    // An empty password seals to empty text without touching the key folder, and opening empty
    // text gives empty back with ok set.
    ProtectedText sealed = store.Protect("");
    EXPECT_TRUE(sealed.ok);
    EXPECT_EQ(sealed.text, "");
    EXPECT_FALSE(fs::exists(Keys() / "password.key"));
    ProtectedText clear = store.Unprotect("");
    EXPECT_TRUE(clear.ok);
    EXPECT_EQ(clear.text, "");
}

TEST_F(ProtectedStoreTest, AnotherUsersKeyOrMachineOpensNothing)
{
    ProtectedText sealed = Store("mine").Protect("SECRET");
    ASSERT_TRUE(sealed.ok);

    // Another key file.
    ASSERT_TRUE(Store("theirs").Protect("OTHER").ok);
    // The Protect just before gave "theirs" a key of its own. The failure must carry an error
    // message, but no part of the clear text.
    ProtectedText foreign = Store("theirs").Unprotect(sealed.text);
    EXPECT_FALSE(foreign.ok);
    EXPECT_EQ(foreign.text, "");
    EXPECT_FALSE(foreign.error.empty());
    EXPECT_EQ(foreign.error.find("SECRET"), std::string::npos);

    // The same key file copied to another machine.
    WriteFile(dir.Path() / "other-machine-id", "fedcba9876543210fedcba9876543210\n");
    // Same key file but a different machine id: the seal no longer opens, so the machine id takes
    // part in what opens it.
    ProtectedStore elsewhere(Keys("mine"), dir.Path() / "other-machine-id");
    EXPECT_FALSE(elsewhere.Unprotect(sealed.text).ok);

    // Unreadable machine id: a key of its own, still consistent with itself.
    ProtectedStore noMachine(Keys("mine"), dir.Path() / "missing-machine-id");
    // With the machine id file missing, the store still works, but it differs from the real id:
    // old seals fail and new ones round trip.
    EXPECT_FALSE(noMachine.Unprotect(sealed.text).ok);
    ProtectedText own = noMachine.Protect("X");
    ASSERT_TRUE(own.ok);
    EXPECT_EQ(noMachine.Unprotect(own.text).text, "X");
}

TEST_F(ProtectedStoreTest, MissingKeyFileIsNotCreatedByReading)
{
    ProtectedText sealed = Store("mine").Protect("SECRET");
    ASSERT_TRUE(sealed.ok);
    // A store whose key folder was never written fails to read, and reading must not create that
    // folder.
    ProtectedText clear = Store("nothing").Unprotect(sealed.text);
    EXPECT_FALSE(clear.ok);
    EXPECT_FALSE(fs::exists(Keys("nothing")));
}

TEST_F(ProtectedStoreTest, ExposedOrForeignKeyFilesAreRefused)
{
    ProtectedStore store = Store();
    ProtectedText sealed = store.Protect("SECRET");
    ASSERT_TRUE(sealed.ok);
    const fs::path key = Keys() / "password.key";

    // Each mode adds exactly one group or other permission bit to 0600, and any one of them makes
    // both reading and sealing fail.
    for (mode_t mode : {0640, 0604, 0620, 0610}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(key.c_str(), mode), 0);
        ProtectedText clear = store.Unprotect(sealed.text);
        EXPECT_FALSE(clear.ok);
        EXPECT_EQ(clear.text, "");
        EXPECT_FALSE(store.Protect("SECRET").ok);
    }
    // Back at 0600 the same key opens again, so the refusals came from the mode alone.
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
    EXPECT_TRUE(store.Unprotect(sealed.text).ok);

    // A symbolic link in the key file's place is not followed.
    const std::string bytes = ReadFile(key);
    fs::rename(key, Keys() / "elsewhere.key");
    fs::create_symlink(Keys() / "elsewhere.key", key);
    EXPECT_FALSE(store.Unprotect(sealed.text).ok);
    fs::remove(key);

    // A key of the wrong size.
    WriteFile(key, bytes + "x");
    // Set to 0600 again so that only the size differs from a good key file.
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
    EXPECT_FALSE(store.Unprotect(sealed.text).ok);
    WriteFile(key, bytes);
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
    EXPECT_TRUE(store.Unprotect(sealed.text).ok);

    // Giving the file to another uid needs root, so this case runs only as root. The error must
    // then name another user.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(key.c_str(), 12345, 12345), 0);
        ProtectedText clear = store.Unprotect(sealed.text);
        EXPECT_FALSE(clear.ok);
        EXPECT_NE(clear.error.find("another user"), std::string::npos);
    }
}

TEST_F(ProtectedStoreTest, DamagedValuesGiveNothing)
{
    ProtectedStore store = Store();
    ProtectedText sealed = store.Protect("SECRET");
    ASSERT_TRUE(sealed.ok);

    std::string flipped = sealed.text;
    // Changes one digit of the last byte. The value stays well-formed hex of the right length, so
    // only the integrity check can catch it.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    // The other cases break the shape instead. For example, 40 * 2 - 2 digits is 39 bytes, one
    // short of the 24 nonce plus 16 tag bytes. Every case must give ok false and empty text.
    const std::string cases[] = {
        flipped,
        sealed.text.substr(1),                 // odd number of digits
        sealed.text.substr(0, 40 * 2 - 2),     // shorter than nonce and tag
        "ZZ" + sealed.text.substr(2),          // not hexadecimal
        sealed.text + "00",                    // a byte too many
        std::string("\0\xff", 2),
    };
    for (const std::string& value : cases) {
        ProtectedText clear = store.Unprotect(value);
        EXPECT_FALSE(clear.ok) << value;
        EXPECT_EQ(clear.text, "");
    }
    // Lower-case digits are the same value.
    std::string lower = sealed.text;
    // tolower takes the byte as unsigned char so that values above 127 stay defined.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(store.Unprotect(lower).text, "SECRET");
}

TEST_F(ProtectedStoreTest, NoKeyFolderFails)
{
    // An empty key folder path leaves nowhere to keep or find a key, so both directions report
    // failure.
    ProtectedStore store{fs::path(), MachineId()};
    EXPECT_FALSE(store.Protect("SECRET").ok);
    EXPECT_FALSE(store.Unprotect("00").ok);
}

TEST(ProtectedStoreDefaults, KeyFolderFollowsXdgConfigHome)
{
    // Saved and restored at the end because setenv changes the variable for the whole test
    // process.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/somewhere", 1);
    EXPECT_EQ(ProtectedStore::DefaultKeyDirectory(), fs::path("/tmp/somewhere/wexonda"));
    // A relative setting is ignored, as the XDG rules say.
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    // The fallback under HOME/.config is checked only when HOME is set and absolute.
    if (home != nullptr && home[0] == '/') {
        EXPECT_EQ(ProtectedStore::DefaultKeyDirectory(), fs::path(home) / ".config" / "wexonda");
    }
    if (oldConfig) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
