// The configuration file "wexonda.cfg" and its crash marker "readingconfig",
// both in the working directory: read once at start-up, written at shutdown.
//
// Format: single-byte text (Windows-1252), one setting per line, lines ended
// by CR LF (the reader also takes a lone CR or LF). A line is a key whose last
// character is "=" directly followed by the value. The reader trims each
// line's blanks and upper-cases it (Windows-1252 letters), so keys and values
// match in any case; the key is the text before the first "=" and must equal
// a known key exactly, the value is everything after that "=", so a value
// holding another key's text (an e-mail with "ROWS=") sets nothing else.
// Lines the reader does not know are counted and logged without their text;
// a line of exactly two characters is the old form of the database drive. The writer
// writes, in this order:
//   CALL= LAT= LONG=                        text, trimmed, upper case
//   CHECKDISPLAYKILOMETERS= CHECKDISPLAYDMS= check value as a bare digit
//   PRINTCALL= ONLYUSA= OLDSTYLELABEL=      check value, general number
//   USERNAME=                               text, trimmed, upper case
//   INTERNETPASSWORDPROTECTED=              protected password (protected_store.h);
//                                           one that could not be recovered
//                                           is written back as it was read
//   EMAIL= CDROM=                           text, trimmed, upper case
//   PictureFormBack= PictureFormFore= PictureDisplayTextBack=
//   PictureDisplayTextFore= PictureCallInputBack= PictureCallInputFore=
//                                           colour: upper-case hex without
//                                           leading zeros (80000012 for a
//                                           system colour)
//   MainscrnDisplayTextFontName=            the name unchanged
//   MainscrnDisplayTextFontBold=            "True" or "False"
//   MainscrnDisplayTextFontSize=            general number (" 9.75")
//   MAINTOP= MAINLEFT= MAINWIDTH= MAINHEIGHT= general number (twips)
//   ONLINELOOKUPS=                          "True" or "False"
//   LABELWIDTH= LABELHEIGHT= HORIZONTAL= VERTICAL= LEFTMARGIN= TOPMARGIN=
//   COLUMNS= ROWS=                          the box's text as a general
//                                           number; no line when it is none
//   FONTNAME= FONTSIZE= FONTBOLD= FONTITALIC= the label font, as above
//   TOPFIELD= LEFTFIELD= WIDTHFIELD= HEIGHTFIELD= general number; the width
//                                           and height lines only when not 0
//   VIEWTOP= VIEWLEFT= VIEWWIDTH= VIEWHEIGHT= general number (twips)
//   REVERSEMONTHDAY= SHOWTIPS=              check value, general number
// "INTERNETPASSWORD=" (the clear password of older files) is read, never
// written. "readingconfig" holds "READING CONFIG" CR LF while a read runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/protected_store.h"

namespace wexonda {

struct Session;

// The temporary file of a rewrite, beside "wexonda.cfg".
inline constexpr std::string_view kConfigRewriteFile = "wexonda.cfg.new";

// The screen's (or a window's) size in twips.
struct ScreenSize {
    double width = 0;
    double height = 0;
};

// What the configuration needs from the windows. Empty functions do nothing
// (a colour change then goes to the settings alone).
struct ConfigurationHooks {
    ScreenSize screen;
    // The main window's size before the file is read. The reader centres the
    // main window itself (MAINTOP= or MAINLEFT= beyond the screen) in the
    // settings, with the size read so far, else this one.
    ScreenSize mainWindowSize;
    // `Mainscrn.CenterForm(2)`: the field-search window centres itself and
    // records its new place in the settings.
    std::function<void(int which)> CenterForm;
    // Loads the field-search window (once) as the reader applies one of its
    // place keys (TOPFIELD=, LEFTFIELD=, WIDTHFIELD=, HEIGHTFIELD=).
    std::function<void()> LoadFieldSearch;
    // `Mainscrn.ChangeBackColor` / `ChangeForeColor`: recolour the main
    // window and its labels; false when the window refuses the colour, which
    // then leaves the setting as it was.
    std::function<bool(std::uint32_t colour)> ChangeBackColor;
    std::function<bool(std::uint32_t colour)> ChangeForeColor;
    // `FormConfiguration.ShowCurrentDate`: rebuild the date line.
    std::function<void()> ShowCurrentDate;
    // Where the password's key lives.
    platform::ProtectedStore passwordStore;
};

// `Mainscrn.ReadConfiguration`: asks the crash-marker question when a marker
// is left, then applies every line of "wexonda.cfg" to the settings, the
// account and the database drive. Refused values leave their setting as it
// was and are logged.
void ReadConfiguration(Session& session, const ConfigurationHooks& hooks);

// `Mainscrn.WriteConfiguration`: replaces "wexonda.cfg" atomically with the
// current settings; on any failure the old file stays. The caller first puts
// the windows' places and sizes (main, field search, photo viewer) into the
// settings; a main-window place still empty is written as 0, one off the
// screen as 1.
void WriteConfiguration(Session& session, const ConfigurationHooks& hooks);

// A colour the windows can show: 0x00BBGGRR, or a system colour 80000000 to
// 8000001E.
bool IsColour(std::uint32_t colour);

}  // namespace wexonda
