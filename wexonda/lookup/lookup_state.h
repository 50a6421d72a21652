// The lookup subsystem's share of the process-wide state.
#pragma once

#include <array>
#include <string>

#include "wexonda/lookup/file_slot.h"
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

    FileSlot dataSlot;
    FileSlot indexSlot;

    DriveSearchView* driveSearchView = nullptr;  // nullptr: nothing shown
};

}  // namespace wexonda
