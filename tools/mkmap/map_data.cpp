// Writing the map data files.
#include "tools/mkmap/map_data.h"

#include <system_error>
#include <vector>

#include "platform/file_io.h"
#include "tools/mkdb/counts_writer.h"
#include "tools/mkmap/counties.h"
#include "tools/mkmap/country_markers.h"
#include "tools/mkmap/outline_file.h"

namespace mkmap {

namespace {

namespace fs = std::filesystem;

// Reads a whole source file; on failure the error names the file and the package it comes from,
// and bytes is left untouched.
bool readSource(const fs::path& file, std::string* bytes, std::string* error)
{
    platform::FileRead read = platform::ReadWholeFile(file);
    if (!read) {
        *error = "cannot read " + file.string() + " (from the package marble-qt-data)";
        return false;
    }
    bytes->assign(read.Bytes());
    return true;
}

// Decodes each source, joins their lines into one outline file and reads it back in memory before
// writing, so a file that does not verify never reaches the folder. The summary gains "name N
// blocks, " only after the write succeeded.
bool writeOutline(const fs::path& target, const std::vector<fs::path>& sources, std::string* summary,
                  std::string* error)
{
    std::vector<std::vector<PntRecord>> records;
    for (const fs::path& source : sources) {
        std::string bytes;
        if (!readSource(source, &bytes, error)) return false;
        // ReadPnt ignores a trailing partial record.
        records.push_back(ReadPnt(bytes));
    }
    OutlineStats stats;
    const std::string file = OutlineFile(records, &stats);
    std::string problem;
    if (!VerifyOutlineFile(file, stats, &problem)) {
        *error = target.filename().string() + " does not read back: " + problem;
        return false;
    }
    if (!mkdb::WriteBytesAtomically(target, file, error)) return false;
    *summary += target.filename().string() + " " + std::to_string(stats.blocks) + " blocks, ";
    return true;
}

// Every line ends in CR LF, the last one too; an empty list gives an empty file.
std::string linesText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace

bool WriteMapData(const fs::path& folder, const fs::path& marbleData, const mkdb::CountryTableBuild& table,
                  std::string* summary, std::string* error)
{
    std::error_code made;
    // With an error_code this does not throw, and an already existing folder is no error.
    fs::create_directories(folder, made);
    if (made) {
        *error = "cannot create " + folder.string();
        return false;
    }
    const fs::path bank = marbleData / "mwdbii";
    std::string written;
    // wc.dat joins coastlines and then islands, in that order. The || chain stops at the first
    // failure, so later files are not written while earlier ones stay on disk.
    if (!writeOutline(folder / "wc.dat", {bank / "PCOAST.PNT", bank / "PISLAND.PNT"}, &written, error) ||
        !writeOutline(folder / "cb.dat", {bank / "PDIFFBORDER.PNT"}, &written, error))
        return false;

    std::string states;
    // state.dat is the source file copied byte for byte.
    if (!readSource(bank / "PUSA48.DIFF.PNT", &states, error) ||
        !mkdb::WriteBytesAtomically(folder / "state.dat", states, error))
        return false;
    // The count assumes 6-byte records: a 600-byte file gives 100, and a 5-byte remainder is
    // dropped by the integer division.
    written += "state.dat " + std::to_string(states.size() / 6) + " records, ";

    std::size_t counties = 0;
    // SyntheticCounties fills counties, which only feeds the summary.
    if (!mkdb::WriteBytesAtomically(folder / "uscoun.dat", SyntheticCounties(kCountySeed, &counties), error))
        return false;
    written += "uscoun.dat " + std::to_string(counties) + " counties, ";

    const CountryMarkers markers = MakeCountryMarkers(table);
    if (!mkdb::WriteBytesAtomically(folder / "gcmcountrys", linesText(markers.markerLines), error) ||
        !mkdb::WriteBytesAtomically(folder / "countrys.nam", linesText(markers.capitalLines), error))
        return false;
    written += std::to_string(markers.markerLines.size()) + " country markers and capitals";
    *summary = written;
    return true;
}

}  // namespace mkmap
