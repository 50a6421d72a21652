// The callsign box and what hangs on it: the key rules, the lookup on Enter,
// stepping through the hit list, the clicks on the record display, the
// world-map picture and Paste.
#pragma once

#include <string>
#include <string_view>

namespace wexonda {

struct Session;

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

// The key handler of `CallInput`: key is the character code (a byte); the
// result is the code the box receives, 0 when the key is swallowed. Escape
// runs the shutdown and does not return.
int CallInput_KeyPress(Session& session, int key);

// Enter: looks the box's callsign up, adds it to the history and empties
// the box.
void LookupEnteredCall(Session& session);

void ButtonNextHit_Click(Session& session);
void ButtonPreviousHit_Click(Session& session);

// "Hit 3 of  12": both numbers through the general conversion, which puts a
// blank before each.
std::string HitCaption(int hit, int hits);

// Shows each hit button exactly while a hit lies in its direction of hit n.
void ShowHitButtons(Session& session, int n);

// "~": appends RecordText and CR LF to "c:\test.txt", then shows it.
void DumpRecordText(Session& session);

// The display text's clicks: a selected cross reference is looked up, a
// mail address or a web address is opened.
void DisplayText_Click(Session& session);
void DisplayText_DblClick(Session& session);

// A selection taken for a mail address: holds "@" and no blank, control
// character, "?" or "&" (which would add headers to the mail).
bool IsMailSelection(std::string_view selection);
// A selection taken for a web address: "http://", a host of letters, digits,
// "-" and ".", an optional port, then only characters a URL may hold
// (percent escapes complete).
bool IsWebAddress(std::string_view selection);

// Shows or hides the world map and points it at the current station.
void WorldMapIcon_Click(Session& session);

// Appends the clipboard's text to the callsign box.
void MenuPaste_Click(Session& session);

}  // namespace wexonda
