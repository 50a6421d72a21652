// Registration of the generated picture resources.
#include "wexonda/worldmap/ui/world_pictures.h"

#include <QtCore/qglobal.h>

static void initResource()
{
    Q_INIT_RESOURCE(worldmap_pictures);
}

namespace wexonda {

void InitWorldMapPictures()
{
    static const bool done = (initResource(), true);
    (void)done;
}

}  // namespace wexonda
