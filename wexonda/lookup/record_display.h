// The record display: the current record rendered into the display text
// (CR LF lines) and the mailing-label lines.
#pragma once

#include <string>
#include <string_view>

#include "wexonda/state/lookup_ports.h"

namespace wexonda {

struct Session;

// Renders Fields into session.display and LabelLines.
void PrintInfo(Session& session);

std::string LicenseClassName(std::string_view letter);

// "MM-DD-YYYY" from yyyymmdd; "--" for an empty date.
std::string DisplayDate(std::string_view yyyymmdd);

// Makes a record already parsed into Fields (a hit of the field search) the
// current one: the flags of its source reset, the label lines of the record
// before it cleared, the user's edit of the call put over it, its country
// looked up. PrintInfo renders it afterwards.
void PrepareHitRecord(Session& session, std::string_view call);

// Shows a record already parsed into Fields (a hit of the field search).
void DisplayHit(Session& session, std::string_view call);

// The presentation steps of a lookup, over the functions above and the
// pictures.
class RecordDisplay final : public RecordPresenter {
public:
    void DisplayCallPhoto(Session& session, std::string_view call) override;
    void DisplayFlag(Session& session) override;
    void DisplayMap(Session& session) override;
    void PrintInfo(Session& session) override;
    void PrintHeadingDistance(Session& session) override;
};

}  // namespace wexonda
