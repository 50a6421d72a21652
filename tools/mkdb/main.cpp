// wexonda-mkdb: writes databases, monthly update pairs and user-edited lines
// from a records file or from synthetic records.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/file_io.h"
#include "tools/mkdb/country_table.h"
#include "tools/mkdb/counts_writer.h"
#include "tools/mkdb/database_writer.h"
#include "tools/mkdb/field_search_writer.h"
#include "tools/mkdb/synthetic.h"

namespace {

// Exit statuses as the usage text lists them. Run returns kExitOk or kExitUsage itself, and every
// other failure goes through Fail, which returns kExitFailure.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Printed to stdout with exit 0 for --help, or to stderr after the error message with exit 2 for a
// bad argument. Run prints it with %.*s because a string_view carries no terminating NUL.
constexpr std::string_view kUsage =
    "Usage: wexonda-mkdb (--records FILE | --synthetic N [--seed S])\n"
    "                    [--out DIR [--plain] [--ast] [--sparse K] [--mtime yyyymmdd]\n"
    "                               [--countries [--cty FILE]] [--counts] [--fieldsearch]]\n"
    "                    [--work DIR [--update yyyymm] [--user]]\n"
    "\n"
    "Records:\n"
    "  --records FILE     one record a line: CALL|tag=value|tag=value...\n"
    "                     (tags 182..255; blank lines and lines starting with # skipped)\n"
    "  --synthetic N      N generated records (at most 5000000)\n"
    "  --seed S           seed of the generated records (default 1)\n"
    "\n"
    "Database (DIR/ham0/wexonda.dat and wexonda.idx):\n"
    "  --out DIR          write the database under DIR/ham0/\n"
    "  --plain            do not scramble the data file\n"
    "  --ast              write wexonda.ast instead of wexonda.dat (an older\n"
    "                     wexonda.dat there is removed)\n"
    "  --sparse K         index every K-th record (default 1)\n"
    "  --mtime yyyymmdd   modification date of the data file\n"
    "  --countries        write the country table ham0/countrys, converted from the\n"
    "                     cty.dat of hamradio-files when present, else built in\n"
    "  --cty FILE         the cty.dat file to convert\n"
    "  --counts           write the lookup-count file ham0/counts.dat\n"
    "  --fieldsearch      write the field-search files ham0/wxiindex.dat and ham0/wxi.dat\n"
    "                     (not with --plain or --ast)\n"
    "\n"
    "Working folder:\n"
    "  --work DIR         the working folder for the two options below\n"
    "  --update yyyymm    write the monthly update pair yyyymm.DAT and yyyymm.IDX\n"
    "  --user             append the records to wexonda.usr as user-edited lines\n"
    "\n"
    "At least one of --out and --work. Exit status: 0 done, 1 failed, 2 bad arguments.\n";

// Everything the command line sets. An empty optional means the option was not given, and the
// cross-checks at the end of ParseArguments rely on that, for example to refuse --sparse or
// --mtime without --out.
struct Options {
    std::optional<std::filesystem::path> recordsFile;
    std::optional<std::size_t> synthetic;
    std::uint64_t seed = 1;
    // seed already defaults to 1, so this flag is the only way to tell whether --seed was given,
    // which the check that it goes with --synthetic needs.
    bool seedGiven = false;
    std::optional<std::filesystem::path> out;
    bool plain = false;
    bool ast = false;
    std::optional<int> sparse;
    std::optional<std::string> mtime;
    std::optional<std::filesystem::path> work;
    std::optional<std::string> update;
    bool user = false;
    bool countries = false;
    std::optional<std::filesystem::path> cty;
    bool counts = false;
    bool fieldSearch = false;
    bool help = false;
};

// Holds the message for the first bad argument; Run prints it above the usage text.
struct UsageError {
    std::string message;
};

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text)
{
    // Accepts only text made entirely of decimal digits that fits in Number. The first-character
    // test refuses a sign or a blank before from_chars sees it. The end test refuses trailing text
    // such as "12x". A value too large for Number makes from_chars report an error, so it also
    // gives nullopt. "007" parses as 7.
    Number value{};
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// True only for exactly length bytes, each a decimal digit. Length 8 checks a yyyymmdd date and
// length 6 a yyyymm month.
bool AllDigits(std::string_view text, std::size_t length)
{
    if (text.size() != length) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Comparing the text works as a numeric comparison here because both sides are two digits: "09"
// lies between "01" and "12", while "13" and "00" do not.
bool ValidMonth(std::string_view two) { return two >= "01" && two <= "12"; }

bool ValidDate(std::string_view text)
{
    // Checks yyyymmdd by shape and range only: the month must be 01..12 and the day 01..31
    // whatever the month. "20261101" passes and "20261301" does not.
    return AllDigits(text, 8) && ValidMonth(text.substr(4, 2)) && text.substr(6, 2) >= "01" &&
           text.substr(6, 2) <= "31";
}

// The yyyymm that names the update pair: "202611" gives 202611.DAT and 202611.IDX.
bool ValidUpdateName(std::string_view text) { return AllDigits(text, 6) && ValidMonth(text.substr(4, 2)); }

// Parses the command line; nullopt and *usage for bad arguments.
std::optional<Options> ParseArguments(int argc, char** argv, UsageError* usage)
{
    // One pass reads the arguments, then the checks after the loop test how they combine. Every
    // failure stores its message through fail and returns nullopt.
    Options options;
    auto fail = [&](std::string message) {
        usage->message = std::move(message);
        return std::optional<Options>();
    };
    // Holds each option text given so far. The value after an option is consumed with ++i and
    // never entered here, so only a repeated option name counts as given twice.
    std::unordered_set<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // --help wins wherever it stands. It returns at once, so the remaining arguments and every
        // cross-check below are skipped, although an earlier bad argument has already failed by
        // then.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        if (!seen.insert(std::string(arg)).second) return fail(std::string(arg) + " given twice");
        if (arg == "--plain") {
            options.plain = true;
            continue;
        }
        if (arg == "--ast") {
            options.ast = true;
            continue;
        }
        if (arg == "--countries" || arg == "--counts") {
            // flag refers to whichever of the two options matched, so one branch serves both.
            bool& flag = arg == "--countries" ? options.countries : options.counts;
            if (flag) return fail(std::string(arg) + " given twice");
            flag = true;
            continue;
        }
        if (arg == "--fieldsearch") {
            options.fieldSearch = true;
            continue;
        }
        if (arg == "--user") {
            options.user = true;
            continue;
        }
        // These are the options that consume the next argument. Any other text is unknown and
        // fails here, before a missing value is even looked for.
        bool takesValue = arg == "--records" || arg == "--synthetic" || arg == "--seed" || arg == "--out" ||
                          arg == "--sparse" || arg == "--mtime" || arg == "--work" || arg == "--update" || arg == "--cty";
        if (!takesValue) return fail("unknown argument " + std::string(arg));
        if (i + 1 >= argc) return fail(std::string(arg) + " needs a value");
        // The value is taken as it stands even when it starts with "--". For example, "--records
        // --out" reads a records file named "--out".
        std::string_view value = argv[++i];
        if (arg == "--records") {
            if (value.empty()) return fail("--records needs a file");
            options.recordsFile = std::filesystem::path(value);
        } else if (arg == "--synthetic") {
            std::optional<std::size_t> n = ParseNumber<std::size_t>(value);
            // The same upper bound that SyntheticRecords clamps to, so a count accepted here is
            // never cut short there.
            if (!n || *n < 1 || *n > mkdb::kMaxSyntheticRecords)
                return fail("--synthetic needs a number from 1 to " + std::to_string(mkdb::kMaxSyntheticRecords));
            options.synthetic = *n;
        } else if (arg == "--seed") {
            std::optional<std::uint64_t> seed = ParseNumber<std::uint64_t>(value);
            if (!seed) return fail("--seed needs a whole number");
            options.seed = *seed;
            options.seedGiven = true;
        } else if (arg == "--out") {
            if (value.empty()) return fail("--out needs a folder");
            options.out = std::filesystem::path(value);
        } else if (arg == "--sparse") {
            std::optional<int> k = ParseNumber<int>(value);
            if (!k || *k < 1) return fail("--sparse needs a number of 1 or more");
            options.sparse = *k;
        } else if (arg == "--mtime") {
            if (!ValidDate(value)) return fail("--mtime needs a date yyyymmdd");
            options.mtime = std::string(value);
        } else if (arg == "--cty") {
            if (value.empty()) return fail("--cty needs a file");
            options.cty = std::filesystem::path(value);
        } else if (arg == "--work") {
            if (value.empty()) return fail("--work needs a folder");
            options.work = std::filesystem::path(value);
        } else if (arg == "--update") {
            if (!ValidUpdateName(value)) return fail("--update needs a month yyyymm");
            options.update = std::string(value);
        }
    }

    // The two has_value results are equal exactly when both or neither source is given, and both
    // cases fail here.
    if (options.recordsFile.has_value() == options.synthetic.has_value())
        return fail("give exactly one of --records and --synthetic");
    if (options.seedGiven && !options.synthetic) return fail("--seed goes with --synthetic");
    // The checks run in this order, so when several combinations are wrong only the first one
    // listed is reported.
    if (!options.out && !options.work) return fail("give --out, --work or both");
    if (!options.out && (options.plain || options.ast || options.sparse || options.mtime))
        return fail("--plain, --ast, --sparse and --mtime go with --out");
    if (!options.out && (options.countries || options.counts)) return fail("--countries and --counts go with --out");
    if (!options.out && options.fieldSearch) return fail("--fieldsearch goes with --out");
    // --fieldsearch reads back the scrambled ham0/wexonda.dat that WriteDatabase has just written.
    // --plain leaves that file unscrambled, and --ast writes wexonda.ast instead of it.
    if (options.fieldSearch && (options.plain || options.ast))
        return fail("--fieldsearch needs the scrambled wexonda.dat: not with --plain or --ast");
    if (options.cty && !options.countries) return fail("--cty goes with --countries");
    if (!options.work && (options.update || options.user)) return fail("--update and --user go with --work");
    // --work alone would produce no output at all.
    if (options.work && !options.update && !options.user) return fail("--work needs --update, --user or both");
    return options;
}

// An empty line also counts as blank. This lets LoadRecords test line.front() right after this
// check without reading an empty view.
bool BlankLine(std::string_view line)
{
    for (char c : line) {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

// The records of a records file; false and a message naming the line on the
// first malformed one.
bool LoadRecords(const std::filesystem::path& file, std::vector<std::string>* records, std::string* error)
{
    const platform::FileRead read = platform::ReadWholeFile(file);
    if (!read) {
        *error = "cannot read " + file.string();
        return false;
    }
    const std::string_view bytes = read.Bytes();
    // Counts every line from 1, blank and comment lines included, so an error message names the
    // line as it stands in the file.
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Lines end at LF, and a last line without one runs to the end of the file. A final LF
        // makes no extra empty line, because start then equals the size and the loop stops.
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        start = end + 1;
        ++lineNumber;
        // Drops the CR of a CRLF line end, so files with either line ending give the same records.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (BlankLine(line) || line.front() == '#') continue;
        std::string message;
        std::optional<std::string> record = mkdb::RecordFromLine(line, &message);
        if (!record) {
            *error = file.string() + ":" + std::to_string(lineNumber) + ": " + message;
            return false;
        }
        // Records are appended to whatever *records already holds, in file order.
        records->push_back(std::move(*record));
    }
    // A file of only blank and comment lines fails as well, so every writer below gets at least
    // one record.
    if (records->empty()) {
        *error = file.string() + ": no records";
        return false;
    }
    return true;
}

bool MakeFolder(const std::filesystem::path& folder, std::string* error)
{
    std::error_code code;
    // The error_code overloads report failures instead of throwing. create_directories reports no
    // error when the folder already exists, and the is_directory test then refuses a path that
    // exists as a plain file.
    std::filesystem::create_directories(folder, code);
    if (code || !std::filesystem::is_directory(folder, code)) {
        *error = "cannot create " + folder.string();
        return false;
    }
    return true;
}

int Fail(const std::string& message)
{
    // Writes one line to stderr with the program name in front, and returns status 1 for Run to
    // pass on.
    std::fprintf(stderr, "wexonda-mkdb: %s\n", message.c_str());
    return kExitFailure;
}

int Run(int argc, char** argv)
{
    UsageError usage;
    std::optional<Options> parsed = ParseArguments(argc, argv, &usage);
    if (!parsed) {
        std::fprintf(stderr, "wexonda-mkdb: %s\n\n%.*s", usage.message.c_str(), static_cast<int>(kUsage.size()),
                     kUsage.data());
        return kExitUsage;
    }
    const Options& options = *parsed;
    if (options.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return kExitOk;
    }

    // One error string serves every step below. The first step that fails fills it, and Run
    // returns at once, so no later output is written.
    std::string error;
    std::vector<std::string> records;
    // The records are read or generated once, and the same list feeds both the --out and the
    // --work outputs.
    if (options.recordsFile) {
        if (!LoadRecords(*options.recordsFile, &records, &error)) return Fail(error);
    } else {
        records = mkdb::SyntheticRecords(*options.synthetic, options.seed);
    }

    if (options.out) {
        std::filesystem::path ham0 = *options.out / "ham0";
        if (!MakeFolder(ham0, &error)) return Fail(error);
        mkdb::DatabaseOptions database;
        database.scrambled = !options.plain;
        database.alternative = options.ast;
        database.sparse = options.sparse.value_or(1);
        database.mtime = options.mtime.value_or("");
        // The database is written and then read back and checked against the records before
        // anything else is written beside it.
        if (!mkdb::WriteDatabase(ham0, records, database, &error)) return Fail(error);
        if (!mkdb::VerifyDatabase(ham0, records, &error)) return Fail("the database does not verify: " + error);
        std::printf("database written to %s\n", ham0.string().c_str());
        if (options.countries) {
            std::string source;
            std::string warning;
            mkdb::CountryTableBuild table =
                mkdb::MakeCountryTable(options.cty.value_or(std::filesystem::path()), &source, &warning);
            if (!warning.empty()) std::fprintf(stderr, "wexonda-mkdb: %s\n", warning.c_str());
            if (!mkdb::WriteCountryTable(ham0 / "countrys", table.lines, &error)) return Fail(error);
            std::printf("country table from %s: %zu lines, %zu prefixes (%zu left out); %zu of %zu prefixes "
                        "resolve to their entity (%.2f%%), %zu to that of a shorter prefix\n",
                        source.c_str(), table.lines.size(), table.prefixes.size(), table.droppedPrefixes,
                        table.resolvedPrefixes, table.checkedPrefixes,
                        table.checkedPrefixes == 0 ? 100.0
                                                   : 100.0 * static_cast<double>(table.resolvedPrefixes) /
                                                         static_cast<double>(table.checkedPrefixes),
                        table.shorterPrefixes);
        }
        if (options.counts) {
            std::vector<std::string> calls;
            calls.reserve(records.size());
            for (const std::string& record : records) calls.push_back(mkdb::CallOf(record));
            // DemoCounts gets the callsigns in record order, together with the --mtime date, or
            // 20261101 when no date was given.
            if (!mkdb::WriteCountsFile(ham0 / "counts.dat", mkdb::DemoCounts(calls, options.mtime.value_or("20261101")),
                                       &error))
                return Fail(error);
            std::printf("lookup counts written for %zu callsigns\n", calls.size());
        }
        if (options.fieldSearch) {
            std::size_t keys = 0;
            // This runs after WriteDatabase because WriteFieldSearch reads the ham0/wexonda.dat
            // written above. It also writes its two files into the same ham0 folder.
            if (!mkdb::WriteFieldSearch(ham0, &error, &keys)) return Fail("field search: " + error);
            std::printf("field-search files written: %zu keys\n", keys);
        }
    }

    if (options.work) {
        if (!MakeFolder(*options.work, &error)) return Fail(error);
        if (options.update) {
            // Like the database, the update pair is written and then verified against the records
            // before success is reported.
            if (!mkdb::WriteUpdatePair(*options.work, *options.update, records, &error)) return Fail(error);
            if (!mkdb::VerifyUpdatePair(*options.work, *options.update, records, &error))
                return Fail("the update pair does not verify: " + error);
            std::printf("%zu records written to %s.DAT\n", records.size(),
                        (*options.work / *options.update).string().c_str());
        }
        if (options.user) {
            // Appends to wexonda.usr in the working folder rather than replacing it.
            if (!mkdb::AppendUserEdited(*options.work, records, &error)) return Fail(error);
            std::printf("%zu records appended to %s\n", records.size(),
                        (*options.work / "wexonda.usr").string().c_str());
        }
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv)
{
    // Any exception that escapes Run, standard or not, ends the program with status 1 and a
    // message instead of terminating it.
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        return Fail(failure.what());
    } catch (...) {
        return Fail("unexpected failure");
    }
}
