// The database drive search: drives Z: down to C:, newest data file wins,
// ties go to the higher letter.
#pragma once

#include <string>
#include <string_view>

namespace wexonda {

struct Session;

// The drive search's found-drive lines go to the display text; the
// configuration window's drive box is told when Settings::InputCDROM changes.
class DriveSearchView {
public:
    virtual ~DriveSearchView() = default;
    virtual void RefreshDriveBox() = 0;
};

// Returns the chosen drive ("X:"), also stored in DatabaseDrive and in the
// drive box; or ends the program when the user cancels.
std::string FindCD(Session& session);

// The Retry/Cancel question of the drive search: true for Retry; Cancel ends
// the program through the exit hook.
bool AskForDatabaseDisk(Session& session);

// "Nov 2007" for "20071115"; "" when the text is no yyyymmdd date.
std::string MonthYearText(std::string_view yyyymmdd);

}  // namespace wexonda
