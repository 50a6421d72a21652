// The photo list, the flag and map pictures, the biographies and the interest
// table: every picture or text opened lies under its folder of the database
// drive, whatever the callsign, country code or list holds. Texts planted
// where an escape would land show only where the same run with other
// planted texts shows them too, that is, where the input itself put them.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/support/recording_pictures.h"
#include "tests/support/temp_dir.h"
#include "wexonda/lookup/pictures.h"
#include "wexonda/lookup/record_sections.h"
#include "wexonda/state/session.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDecoy = "DECOY TEXT OUTSIDE THE FOLDER";
// As long as the decoy and sharing no character with it.
constexpr std::string_view kOtherDecoy = "#############################";
static_assert(kOtherDecoy.size() == kDecoy.size());

// Whether file lies under folder once its links are followed; false when
// that cannot be worked out, as for a name longer than the system allows.
bool Under(const fs::path& file, const fs::path& folder)
{
    std::error_code error;
    const fs::path real = fs::weakly_canonical(file, error);
    if (error) return false;
    const fs::path base = fs::weakly_canonical(folder, error);
    if (error) return false;
    auto [end, ignored] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    return end == base.end() && real != base;
}

// Whether the file system can hold a file of that name: no part of it, nor
// the whole, longer than the system allows.
bool Holdable(const fs::path& file)
{
    if (file.native().size() >= PATH_MAX) return false;
    for (const fs::path& part : file) {
        if (part.native().size() > NAME_MAX) return false;
    }
    return true;
}

// Puts a picture ("1x1") or text at relative under folder when that stays
// lexically under it, so that the decoders find what the input names. A name
// that cannot be planted (too long for the system, a file where its folder
// would be) is skipped: the program finds nothing there, and its answer is
// checked all the same.
void Plant(const fs::path& folder, const std::string& relative, std::string_view bytes)
{
    if (relative.empty() || relative.find('\0') != std::string::npos) return;
    std::string local = relative;
    for (char& c : local) {
        if (c == '\\') c = '/';
    }
    const fs::path target = (folder / local).lexically_normal();
    if (!Holdable(target) || !Under(target, folder)) return;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) return;
    if (fs::is_directory(target, error)) return;
    fuzzing::TryWriteBytes(target, bytes);
}

// One run over the input's parts with decoy planted beside and above the
// folders: the biography and the record text shown.
std::string Run(const std::vector<std::string>& parts, std::string_view decoy)
{
    using namespace wexonda;
    const std::string call = fuzzing::UpTo(parts[0], "\r\n");
    const std::string code = fuzzing::UpTo(parts[1], "\r\n");

    testing_support::TestSession test("C");
    Session& session = *test.session;
    testing_support::RecordingPictures pictures;
    session.pictures = &pictures;
    LookupState& state = session.lookup;
    state.DatabaseDrive = "C:";
    const fs::path ham0 = test.Drive('C') / "ham0";

    // Decoys beside and above the folders, where an escape would land.
    for (const fs::path& place : {test.Drive('C') / "x.txt", ham0 / "x.txt", ham0 / "x.gif", ham0 / "x-t.gif",
                                  ham0 / "x.jpg", test.Work() / "x.txt"}) {
        fuzzing::WriteBytes(place, decoy);
    }
    const fs::path photos = ham0 / "photos";
    fuzzing::WriteBytes(photos / "photos.txt", parts[2]);
    Plant(ham0 / "flags", code + "-t.gif", "1x1");
    Plant(ham0 / "maps", code + ".gif", "1x1");
    const std::string subfolder = PhotoSubfolder(call);
    Plant(photos, subfolder + call + ".jpg", "1x1");
    Plant(photos, subfolder + call + "-.jpg", "1x1");
    if (!call.empty()) Plant(ham0 / "bios", std::string(1, call.back()) + "/" + call + ".txt", parts[3]);
    fuzzing::WriteBytes(ham0 / "interest", parts[4]);

    state.CountryCode = code;
    state.fields[FieldCallsign] = call;
    state.fields[FieldInterests] = fuzzing::UpTo(parts[5], "\r\n");
    DisplayFlag(session);
    DisplayMap(session);
    DisplayCallPhoto(session, call);
    if (pictures.flag.loads > 0) FUZZ_CHECK(Under(pictures.flag.loaded, ham0 / "flags"));
    if (pictures.map.loads > 0) FUZZ_CHECK(Under(pictures.map.loaded, ham0 / "maps"));
    if (pictures.photo.loads > 0) FUZZ_CHECK(Under(pictures.photo.loaded, photos));

    const std::string biography = ReadBiography(session);
    std::string text;
    PrintBiography(session, text);
    PrintInterests(session, text);
    // The decoy holds no line end, so the two cannot spell it together.
    return biography + "\n" + text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The callsign, the country code, the photo list, the biography, the
    // interest table and the record's interest codes.
    const std::vector<std::string> parts = fuzzing::SplitParts(data, size, 6);
    // The input can spell the decoy too, in its parts or across them, and the
    // texts shown may change its case: only a file read outside the folders
    // makes the run with the decoy show it where the run with another text
    // does not.
    if (Run(parts, kDecoy).find(kDecoy) != std::string::npos) {
        FUZZ_CHECK(Run(parts, kOtherDecoy).find(kDecoy) != std::string::npos);
    }
    return 0;
}
