// Design sizes in twips and window growth in design steps.
#include "platform/twips.h"

#include <cmath>

namespace platform {

int TwipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

double GrownOuterSize(double outer, double client, double minimumClient, double stepTwips)
{
    if (client >= minimumClient) return outer;
    const double step = stepTwips / kTwipsPerPixel;
    // The first whole step count that reaches the minimum; the small slack
    // keeps an exact hit from rounding up to one step more.
    const double steps = std::ceil((minimumClient - client) / step - 1e-9);
    return outer + steps * step;
}

}  // namespace platform
