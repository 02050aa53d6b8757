#pragma once

#include "core/theme/app_brand_colors.h"
#include "core/theme/app_breakpoint_sizes.h"
#include "core/theme/app_color_scheme.h"
#include "core/theme/skeleton_config.h"

#include <QFont>
#include <QPalette>
#include <QString>

namespace talvine {

// One of the two Material themes (light or dark): the colour scheme and the component settings
// every screen shares.
struct AppThemeData {
    Brightness brightness = Brightness::light;
    AppColorScheme colorScheme;
    AppBrandColors brand;
    AppBreakpointSizes breakpoints;
    QString fontFamily;
    QColor scaffoldBackground;
    QColor dividerColor;
    QColor dialogBackground;
    qreal dialogRadius = 20;
    QColor cardColor;
    qreal cardRadius = 20;
    SkeletonConfig skeleton;

    // Outline of a switch track in the given state.
    QColor switchTrackOutline(bool disabled, bool selected) const;
    // The Qt palette that carries this theme down the widget tree.
    QPalette palette() const;
    // The text font (Inter) at the application's default size.
    QFont font() const;
};

}  // namespace talvine
