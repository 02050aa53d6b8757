#pragma once

#include <QtGlobal>

namespace talvine {

// The window widths at which layouts switch (logical pixels): desktop from `desktop` (side
// navigation, desktop styles), wide from `wide`. AppBreakpoints answers by them.
struct AppBreakpointSizes {
    qreal desktop = 600;
    qreal wide = 1200;
};

}  // namespace talvine
