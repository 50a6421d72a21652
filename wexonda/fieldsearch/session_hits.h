// The session's one result grid: made once, then the hit list the main
// window steps through.
#pragma once

namespace wexonda {

struct Session;
class HitGrid;

// The session's HitGrid, made on the first call, which also points
// session.main.hits at it.
HitGrid& SessionHitGrid(Session& session);

}  // namespace wexonda
