// The writer steps of the demo CD: database, country table, lookup counts,
// interest table, flags, small maps, photos, biographies and world map data.
#include "tools/demo/demo_cd.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include "platform/file_io.h"
#include "platform/text.h"
#include "tools/demo/field_search_step.h"
#include "tools/demo/gif_writer.h"
#include "tools/demo/pictures.h"
#include "tools/demo/program_folder_step.h"
#include "tools/demo/world_map_step.h"
#include "tools/mkdb/country_table.h"
#include "tools/mkdb/counts_writer.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/synthetic.h"
#include "wexonda/lookup/pictures.h"
#include "wexonda/lookup/record.h"
#include "wexonda/state/fields.h"

namespace demo {

namespace {

namespace fs = std::filesystem;

// A fixed seed handed to the record generator on every run; the photo and biography picks below
// are made from those records, so they follow from this seed too.
constexpr std::uint64_t kSeed = 1;
// Among the licensees with a name, in callsign order: every 20th has a
// photo, every 25th a biography.
constexpr std::size_t kPhotoEvery = 20;
constexpr std::size_t kBiographyEvery = 25;
// The quality passed to QImage::save for every portrait and QSL card, on Qt's scale of 0 to 100.
constexpr int kJpegQuality = 85;

// create_directories reports no error for a folder that already exists, so a second run into the
// same DIR goes on. The is_directory check catches a path that exists as a plain file. Both calls
// share one error_code, and on failure *error holds only the path, not the system's message.
bool MakeFolder(const fs::path& folder, std::string* error)
{
    std::error_code made;
    fs::create_directories(folder, made);
    if (made || !fs::is_directory(folder, made)) {
        *error = "cannot create " + folder.string();
        return false;
    }
    return true;
}

// Writes bytes atomically to file, creating its folder first.
bool WriteIn(const fs::path& file, std::string_view bytes, std::string* error)
{
    // The && stops before any write when the folder cannot be made, leaving MakeFolder's message
    // in *error.
    return MakeFolder(file.parent_path(), error) && mkdb::WriteBytesAtomically(file, bytes, error);
}

// Encodes into memory first, so a failed encoding leaves no file behind; only complete bytes reach
// WriteIn.
bool WriteJpeg(const fs::path& file, const QImage& picture, std::string* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // save returns false when Qt has no JPEG writer loaded, which is what the message points at.
    if (!picture.save(&buffer, "JPG", kJpegQuality)) {
        *error = "cannot encode " + file.filename().string() + " as JPEG (is Qt's JPEG image plugin installed?)";
        return false;
    }
    return WriteIn(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error);
}

// The country code of a table line: the text after "[" up to the next
// section marker, blanks removed at both ends.
std::string CodeOfLine(std::string_view line)
{
    // The first 12 characters are skipped before looking for '[', so a bracket among them never
    // counts, and a line of 12 characters or fewer has no code. If the rest reads "name [ ab ]!",
    // the code stops at ']' and trims to "ab".
    if (line.size() <= 12) return {};
    line.remove_prefix(12);
    const std::size_t open = line.find('[');
    if (open == std::string_view::npos) return {};
    std::string_view code = line.substr(open + 1);
    // With no marker after the '[', find_first_of gives npos and substr keeps the rest of the
    // line.
    code = code.substr(0, code.find_first_of("!@#$%]["));
    return std::string(platform::TrimBlanks(code));
}

wexonda::Fields FieldsOf(const std::string& record)
{
    // ParseRecord is given a copy, so the caller's record in cd.records stays as it was whatever
    // the parser does with its argument.
    std::string text = record;
    wexonda::Fields fields;
    wexonda::ParseRecord(text, fields);
    return fields;
}

// Licensees with a first and a last name, in callsign order: the people the
// photos and biographies are about.
std::vector<wexonda::Fields> NamedLicensees(const std::vector<std::string>& records)
{
    std::vector<wexonda::Fields> named;
    for (const std::string& record : records) {
        wexonda::Fields fields = FieldsOf(record);
        const std::string& type = fields[wexonda::FieldRecordType];
        // Only record types starting with 'I' count, and "IL" is left out by name; the empty test
        // comes first so front() is never called on an empty string.
        if (type.empty() || type.front() != 'I' || type == "IL") continue;
        if (fields[wexonda::FieldFirstName].empty() || fields[wexonda::FieldLastName].empty()) continue;
        named.push_back(std::move(fields));
    }
    // Sorting by callsign makes the every-20th and every-25th picks depend only on which records
    // exist, not on their order in cd.records.
    std::sort(named.begin(), named.end(), [](const wexonda::Fields& a, const wexonda::Fields& b) {
        return a[wexonda::FieldCallsign] < b[wexonda::FieldCallsign];
    });
    return named;
}

std::string FullName(const wexonda::Fields& fields)
{
    return fields[wexonda::FieldFirstName] + " " + fields[wexonda::FieldLastName];
}

// Must run first: it fills cd.records, which the counts, photos and biographies steps read. The
// database is then checked against the same records, and a failed check gets its own prefix before
// the verifier's message.
bool WriteDatabaseStep(DemoCd& cd, std::string* summary, std::string* error)
{
    cd.records = mkdb::SyntheticRecords(kDemoRecords, kSeed);
    mkdb::DatabaseOptions options;
    // The database gets the fixed kDemoDate as its mtime, the same date the counts step is given.
    options.mtime = std::string(kDemoDate);
    if (!mkdb::WriteDatabase(cd.Ham0(), cd.records, options, error)) return false;
    if (!mkdb::VerifyDatabase(cd.Ham0(), cd.records, error)) {
        *error = "the database does not verify: " + *error;
        return false;
    }
    *summary = std::to_string(cd.records.size()) + " records";
    return true;
}

bool WriteCountryTableStep(DemoCd& cd, std::string* summary, std::string* error)
{
    std::string source;
    // MakeCountryTable reports in source where its lines came from; that name ends up in the
    // summary.
    std::optional<mkdb::CountryTableBuild> table = mkdb::MakeCountryTable({}, &source, error);
    if (!table || !mkdb::WriteCountryTable(cd.Ham0() / "countrys", table->lines, error)) return false;
    // The set drops duplicate codes and sorts the rest, so cd.countryCodes is distinct and ordered
    // for the maps step; lines without a code add nothing.
    std::set<std::string> codes;
    for (const std::string& line : table->lines) {
        std::string code = CodeOfLine(line);
        if (!code.empty()) codes.insert(std::move(code));
    }
    cd.countryCodes.assign(codes.begin(), codes.end());
    *summary = std::to_string(table->lines.size()) + " lines from " + source;
    return true;
}

// Reads cd.records, so it needs the database step first; one callsign a record, duplicates kept.
bool WriteCountsStep(DemoCd& cd, std::string* summary, std::string* error)
{
    std::vector<std::string> calls;
    calls.reserve(cd.records.size());
    for (const std::string& record : cd.records) calls.push_back(mkdb::CallOf(record));
    if (!mkdb::WriteCountsFile(cd.Ham0() / "counts.dat", mkdb::DemoCounts(calls, kDemoDate), error)) return false;
    *summary = std::to_string(calls.size()) + " callsigns";
    return true;
}

bool WriteInterestTableStep(DemoCd& cd, std::string* summary, std::string* error)
{
    if (!WriteIn(cd.Ham0() / "interest", mkdb::SyntheticInterestTable(), error)) return false;
    *summary = "every interest code of the records";
    return true;
}

// The flags are copied as they are, under the flag name of the picture
// (code-t.gif) and the name the start-up checks for (code.gif).
bool WriteFlagsStep(DemoCd& cd, std::string* summary, std::string* error)
{
    std::vector<fs::path> flags;
    std::error_code listing;
    // The non-throwing forms of the iterator are used: a listing error ends the loop and fails the
    // step below, as does a folder holding no .gif file.
    for (fs::directory_iterator entry(cd.flagSource, listing), end; !listing && entry != end; entry.increment(listing)) {
        const fs::path& file = entry->path();
        if (file.extension() == ".gif") flags.push_back(file);
    }
    if (listing || flags.empty()) {
        *error = "no flags in " + cd.flagSource.string() + " (from the package famfamfam-flag-gif)";
        return false;
    }
    // The order in which a folder is listed is unspecified; sorting makes the files go out in the
    // same order on every run.
    std::sort(flags.begin(), flags.end());
    const fs::path folder = cd.Ham0() / "flags";
    for (const fs::path& flag : flags) {
        platform::FileRead read = platform::ReadWholeFile(flag);
        if (!read) {
            *error = "cannot read " + flag.string();
            return false;
        }
        // stem drops the extension, so "ab.gif" gives code "ab" and two files, ab.gif and
        // ab-t.gif, with the same bytes.
        const std::string code = flag.stem().string();
        if (!WriteIn(folder / (code + ".gif"), read.Bytes(), error) ||
            !WriteIn(folder / (code + "-t.gif"), read.Bytes(), error))
            return false;
    }
    *summary = std::to_string(flags.size()) + " countries";
    return true;
}

bool WriteMapsStep(DemoCd& cd, std::string* summary, std::string* error)
{
    // The codes come from the country table step; inserting "us" into the set adds no duplicate
    // when the table already has it, so the summary count is exact.
    std::set<std::string> codes(cd.countryCodes.begin(), cd.countryCodes.end());
    codes.insert("us");  // the start-up looks for it
    for (const std::string& code : codes) {
        // GifBytes returns an empty string when it cannot encode, which is how the failure is
        // noticed here.
        const std::string gif = GifBytes(CountryMap(code));
        if (gif.empty()) {
            *error = "cannot encode the map of " + code;
            return false;
        }
        if (!WriteIn(cd.Ham0() / "maps" / (code + ".gif"), gif, error)) return false;
    }
    *summary = std::to_string(codes.size()) + " countries";
    return true;
}

// Every 20th named licensee: in turn the photo with a QSL card beside it,
// the photo alone, and the QSL card alone (then shown as the thumbnail).
bool WritePhotosStep(DemoCd& cd, std::string* summary, std::string* error)
{
    const std::vector<wexonda::Fields> named = NamedLicensees(cd.records);
    const fs::path folder = cd.Ham0() / "photos";
    std::string list;
    std::size_t photos = 0;
    // k walks the sorted named licensees 20 at a time while photos counts the ones chosen: with 45
    // named, k takes 0, 20 and 40, and photos ends at 3.
    for (std::size_t k = 0; k < named.size(); k += kPhotoEvery, ++photos) {
        const wexonda::Fields& fields = named[k];
        const std::string& call = fields[wexonda::FieldCallsign];
        std::string subfolder = wexonda::PhotoSubfolder(call);
        // PhotoSubfolder's name ends in a backslash; dropping it leaves a plain folder name that
        // fs::path joins with its own separator.
        subfolder.pop_back();  // its "\"
        const fs::path base = folder / subfolder / call;
        // kind cycles 0, 1, 2 with the photo count: 0 writes portrait and card, 1 only the
        // portrait, 2 only the card.
        const std::size_t kind = photos % 3;
        if (kind != 2) {
            // front() has a character to return because NamedLicensees dropped every licensee with
            // an empty first or last name.
            const std::string initials{fields[wexonda::FieldFirstName].front(), fields[wexonda::FieldLastName].front()};
            if (!WriteJpeg(base.string() + ".jpg", Portrait(call, initials), error)) return false;
        }
        if (kind != 1) {
            // The card goes in as CALL-.jpg beside CALL.jpg, in the same subfolder.
            if (!WriteJpeg(base.string() + "-.jpg", QslCard(call, FullName(fields)), error)) return false;
        }
        // Every chosen callsign is listed in photos.txt with a CRLF ending, whichever of the two
        // files it got.
        list += call;
        list += "\r\n";
    }
    if (!WriteIn(folder / "photos.txt", list, error)) return false;
    *summary = std::to_string(photos) + " callsigns";
    return true;
}

std::string BiographyOf(const wexonda::Fields& fields, std::size_t k)
{
    static constexpr std::string_view kHabits[] = {
        "Enjoys chasing DX on 20 meters in the evenings.",
        "Builds wire antennas and tries them out on field day.",
        "Checks into the local net every week.",
        "Operates CW almost exclusively, mostly at low power.",
        "Likes portable operating from state parks.",
    };
    // The lines end in \r\n, like photos.txt.
    std::string text = FullName(fields) + " (" + fields[wexonda::FieldCallsign] + ") operates from " +
                       fields[wexonda::FieldCity] + ", " + fields[wexonda::FieldState] + ".\r\n";
    const std::string& issued = fields[wexonda::FieldIssueDate];
    // Only the first four characters of the issue date are used, and that line appears only when
    // the date has at least four.
    if (issued.size() >= 4) text += "Current licence issued in " + issued.substr(0, 4) + ".\r\n";
    // k is the licensee's place in the named list, a multiple of 25 here, so k / 25 counts
    // biographies and the habits rotate: k = 150 gives 150 / 25 = 6 and kHabits[6 % 5], the second
    // line.
    text += kHabits[k / kBiographyEvery % std::size(kHabits)];
    text += "\r\n(A made-up station of the demo database.)\r\n";
    return text;
}

bool WriteBiographiesStep(DemoCd& cd, std::string* summary, std::string* error)
{
    const std::vector<wexonda::Fields> named = NamedLicensees(cd.records);
    std::size_t written = 0;
    for (std::size_t k = 0; k < named.size(); k += kBiographyEvery, ++written) {
        const std::string& call = named[k][wexonda::FieldCallsign];
        // Biographies are sorted into folders by the callsign's last character: a callsign ending
        // in '7' is written to bios/7/.
        const fs::path file = cd.Ham0() / "bios" / std::string(1, call.back()) / (call + ".txt");
        if (!WriteIn(file, BiographyOf(named[k], k), error)) return false;
    }
    *summary = std::to_string(written) + " callsigns";
    return true;
}

}  // namespace

const std::vector<DemoStep>& DemoSteps()
{
    // The order matters: the database step fills cd.records for counts, photos and biographies,
    // and the country table step fills cd.countryCodes for maps. The local static is built once,
    // on the first call.
    static const std::vector<DemoStep> steps = {
        {"database", WriteDatabaseStep},
        {"country table", WriteCountryTableStep},
        {"lookup counts", WriteCountsStep},
        {"interest table", WriteInterestTableStep},
        {"field search index", WriteFieldSearchStep},
        {"flags", WriteFlagsStep},
        {"maps", WriteMapsStep},
        {"photos", WritePhotosStep},
        {"biographies", WriteBiographiesStep},
        {"world map", WriteWorldMapStep},
        {"program folder", WriteProgramFolderStep},
    };
    return steps;
}

bool WriteDemoCd(DemoCd& cd, std::string* error, const std::function<void(std::string_view line)>& progress)
{
    // The hard disk C, the CD's ham0 folder and work are made before any step runs; folders that
    // already exist are accepted.
    for (const fs::path& folder : {cd.root / "C", cd.Ham0(), cd.root / "work"}) {
        if (!MakeFolder(folder, error)) return false;
    }
    for (const DemoStep& step : DemoSteps()) {
        std::string summary;
        std::string failure;
        // Each step writes its failure into its own string, which gets the step's name in front.
        // The first failure stops the remaining steps, and the files of earlier steps stay where
        // they are.
        if (!step.write(cd, &summary, &failure)) {
            *error = std::string(step.name) + ": " + failure;
            return false;
        }
        // progress defaults to an empty std::function, so it is tested before each call.
        if (progress) progress(std::string(step.name) + ": " + summary);
    }
    return true;
}

}  // namespace demo
