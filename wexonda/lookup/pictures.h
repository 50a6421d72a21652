// The flag, the small map and the operator's photo beside the record text.
//
// Under "\ham0\": flags\<code>-t.gif, maps\<code>.gif, photos\photos.txt (one
// callsign a line), photos\<subfolder><call>.jpg and the second picture
// photos\<subfolder><call>-.jpg.
#pragma once

#include <string>
#include <string_view>

namespace wexonda {

struct Session;

void DisplayFlag(Session& session);
void DisplayMap(Session& session);
void DisplayCallPhoto(Session& session, std::string_view call);

// The callsign's last character, blanks trimmed, upper-cased, and "\".
std::string PhotoSubfolder(std::string_view call);

// Whether a callsign or country code may go into a picture's file name: one
// that could name another folder (or a drive, or end the name early) has no
// picture.
bool IsSafePictureName(std::string_view name);

}  // namespace wexonda
