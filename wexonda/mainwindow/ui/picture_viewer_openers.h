// The main window's ways into the large picture viewer: the operator's
// second picture (Large Photo), the photo (thumbnail click, Print Photo) and
// the country map (small map click, and its follow-up after a lookup).
#pragma once

namespace wexonda {

struct Session;
class PhotoViewerHost;

// "Large Photo": the second picture of the shown record's callsign, which
// becomes `CurrentCall`.
void ButtonViewFullPhoto_Click(Session& session, PhotoViewerHost& host);
// The thumbnail: the photo of `CurrentCall`, else its second picture.
void Photo_Click(Session& session, PhotoViewerHost& host);
// The small map: the map of `CountryCode`; without one, an open viewer says
// so in its caption and a closed one stays closed.
void Map_Click(Session& session, PhotoViewerHost& host);
// After a new small map: Map_Click, but only while the viewer is shown and
// holds a picture.
void MapViewerFollowUp(Session& session, PhotoViewerHost& host);

}  // namespace wexonda
