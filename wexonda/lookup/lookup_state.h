// The lookup subsystem's share of the process-wide state.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "wexonda/lookup/display_text.h"
#include "wexonda/lookup/file_slot.h"
#include "wexonda/lookup/lookup_ports.h"
#include "wexonda/lookup/record.h"

namespace wexonda {

class DriveSearchView;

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

    FileSlot dataSlot;
    FileSlot indexSlot;

    DriveSearchView* driveSearchView = nullptr;  // nullptr: nothing shown
};

}  // namespace wexonda
