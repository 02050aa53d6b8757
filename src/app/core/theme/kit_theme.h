#pragma once

#include "core/theme/brightness.h"

#include <QColor>

namespace talvine {

// The component kit's own palette (the zinc theme), one per brightness; AppTheme::fTheme gives it.
struct KitTheme {
    Brightness brightness = Brightness::light;
    QColor background, foreground;
    QColor primary, primaryForeground;
    QColor secondary, secondaryForeground;
    QColor muted, mutedForeground;
    QColor destructive, destructiveForeground;
    QColor error, errorForeground;
    QColor border;
    int transitionMs = 200;  // how long the kit takes to follow a brightness change (linear)
};

}  // namespace talvine
