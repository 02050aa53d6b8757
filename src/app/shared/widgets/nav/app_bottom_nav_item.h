#pragma once

#include "shared/widgets/paint/app_icon.h"

#include <QString>

namespace talvine {

// One destination of the dashboard navigation: the icon shown while selected (filled), the one
// shown otherwise (outline) and the label. Both bars take a list of them.
struct AppBottomNavItem {
    AppIcon selectedIcon;
    AppIcon icon;
    QString label;

    bool operator==(const AppBottomNavItem&) const = default;
};

}  // namespace talvine
