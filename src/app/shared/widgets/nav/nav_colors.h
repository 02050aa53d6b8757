#pragma once

#include "core/theme/app_theme.h"
#include "shared/widgets/paint/kit_color.h"

#include <QColor>

namespace talvine {

// Selection in the navigation bars and the tab bar is drawn in the brand blue itself, not in a
// colour role.
inline constexpr QRgb kNavBrandBlue = 0xFF2F6BFF;

// Items that are not selected: onSurface at 0.74.
inline QColor navInactiveColor(const QWidget* context)
{
    return withAlpha(AppTheme::of(context).colorScheme.onSurface, 0.74);
}

// The fill of the selection pill of the bars: brand blue at 0.22 (dark) or 0.14 (light).
inline QColor navSelectionPillColor(const QWidget* context)
{
    return withAlpha(QColor::fromRgb(kNavBrandBlue), AppTheme::brightnessOf(context) == Brightness::dark ? 0.22 : 0.14);
}

}  // namespace talvine
