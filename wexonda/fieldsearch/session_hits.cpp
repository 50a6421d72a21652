// The session's one result grid.
#include "wexonda/fieldsearch/session_hits.h"

#include <memory>

#include "wexonda/fieldsearch/hit_grid.h"
#include "wexonda/state/session.h"

namespace wexonda {

HitGrid& SessionHitGrid(Session& session)
{
    std::unique_ptr<HitList>& slot = session.fieldSearch.hitGrid;
    // Only this function fills the slot, always with a HitGrid.
    if (!slot) slot = std::make_unique<HitGrid>();
    auto& grid = static_cast<HitGrid&>(*slot);
    session.main.hits = &grid;
    return grid;
}

}  // namespace wexonda
