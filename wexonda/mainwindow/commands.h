// The main window's own menu commands and buttons: the clipboard copies, the
// log copy, the reference texts, the manual and the tally, the About box,
// the online-lookups switch, and the openers of the windows other
// subsystems build.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace wexonda {

struct Session;

// Edit menu.
void MenuCopy_Click(Session& session);
void MenuCopyNameAndAddress_Click(Session& session);
void MenuCopyAllInformation_Click(Session& session);
void MenuAddNew_Click(Session& session);
void MenuEditRecord_Click(Session& session);
// "Field &Search" button and Edit > Field Search.
void ButtonAdvancedSearch_Click(Session& session);
void MenuFieldSearch_Click(Session& session);

// File menu.
void MenuViewTally_Click(Session& session);
void MenuBrowsePhotos_Click(Session& session);
void MenuLabelSetup_Click(Session& session);

// Options menu.
void MenuConfigure_Click(Session& session);
void MenuDownload_Click(Session& session);
void MenuOnlineLookups_Click(Session& session);

// Help menu.
void MenuOXBELHelp_Click(Session& session);
void MenuCWProsigns_Click(Session& session);
void MenuPhonetic_Click(Session& session);
void MenuQSignals_Click(Session& session);
void MenuQSLBureaus_Click(Session& session);
void MenuRST_Click(Session& session);
void MenuCopyLog_Click(Session& session);
void MenuAboutOxbel_Click(Session& session);

// LabelLines 1 to 6, each followed by CR LF.
std::string NameAndAddressText(const Session& session);
// The file's lines, each followed by CR LF (a line ends at CR LF, CR or
// LF); what could be read when reading stops early.
std::string ReadLinesWithCrLf(const std::filesystem::path& file);
// The local time of when in the general date format, "11/1/2026 1:05:09 PM".
std::string GeneralDateText(std::time_t when);
// The About box's text.
std::string AboutText(Session& session);

}  // namespace wexonda
