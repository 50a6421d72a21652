// The lookup subsystem's share of the process-wide state.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kept_file.h"
#include "wexonda/state/display_files.h"
#include "wexonda/state/display_text.h"
#include "wexonda/state/fields.h"
#include "wexonda/state/file_slot.h"
#include "wexonda/state/index_image_reader.h"
#include "wexonda/state/lookup_ports.h"
#include "wexonda/state/user_edited_lines.h"

namespace wexonda {

class DriveSearchView;

// One country table line as the prefix scan uses it: the two range columns
// exactly as the line holds them (shorter when the line is) and the facts of
// its sections, so that a lookup parses nothing.
struct CountryEntry {
    std::string first;  // columns 1-6
    std::string last;   // columns 7-12
    std::string name;
    std::string code;
    std::string itu;
    std::string cq;
    std::string continent;
    std::string latitude;
    std::string longitude;
};

struct LookupState {
    Fields fields;                       // `Fields`
    std::string CurrentCall;
    std::string RecordText;              // raw text of the record read last
    std::string DatabaseDrive;           // "D:", or "" for the current drive
    bool ScrambledData = false;
    std::array<std::string, 7> LabelLines;

    // Where the shown record came from.
    bool FromMainDatabase = false;
    bool FromUpdates = false;
    bool FromUserEdited = false;

    // The country facts of the last callsign looked up.
    std::string CountryName;
    std::string CountryCode;
    std::string ITU;
    std::string CQ;
    std::string Continent;
    std::string cLat;
    std::string cLong;

    // The country table's lines, in file order (`CountryTable`, `CountryCount`).
    std::vector<std::string> CountryTable;
    // CountryTable split line by line (SplitCountryTable, country.h).
    std::vector<CountryEntry> countryEntries;

    // Set by the record display.
    std::string TextHiddenCallsign;  // the shown record's callsign
    std::string CrossRefCall;        // the callsign a shown cross reference points to
    std::string BiographyText;

    // The country codes whose flag and small map were handled last.
    std::string LastFlagCountry;
    std::string LastMapCountry;

    // The files every display reads, by file version.
    platform::KeptFiles<ListedPhotos> listedPhotos;
    platform::KeptFiles<NotesIndex> notes;

    FileSlot dataSlot;
    FileSlot indexSlot;
    // Monthly update pairs of the working folder kept open between lookups
    // (OpenSuppFiles, CloseFiles), and which of them the slots hold now.
    struct HeldUpdatePair {
        std::string name;
        std::filesystem::path workDir;  // the working folder the names were found in
        std::filesystem::path dataPath;
        std::filesystem::path indexPath;
        FileSlot data;
        FileSlot index;
    };
    std::vector<std::unique_ptr<HeldUpdatePair>> heldUpdatePairs;
    std::string heldPairInSlots;  // the name of the held pair in the slots; "" for none
    // The index in the slot arranged for its search (search_order.h), and
    // the version of the file it was made of; null when the index is
    // searched on the disk.
    std::shared_ptr<const std::string> indexImage;
    FileIdentity indexImageVersion;
    // Those images kept between lookups, by file version: the main pair's
    // apart, so that the monthly ones never push it out.
    platform::KeptFiles<std::string, platform::ChargeSize> mainIndexImage{1};
    platform::KeptFiles<std::string, platform::ChargeSize> monthIndexImages{16, std::uint64_t{256} << 20};
    // Index file versions on a medium too slow to read whole (searched on
    // the disk instead).
    std::vector<FileIdentity> indexesReadSlowly;
    // The main index in the slot was neither read whole nor found too slow
    // for that: its first search judges its medium.
    bool mainIndexUnjudged = false;
    platform::KeptFiles<UserEditedLines> userEdited;

    DriveSearchView* driveSearchView = nullptr;  // nullptr: nothing shown

    // The main index read whole in the background after a lookup searched
    // it on its medium. Last, so that its worker stops before the rest goes.
    IndexImageReader indexImageReader;
};

}  // namespace wexonda
