#pragma once

#include "core/theme/app_theme.h"
#include "shared/widgets/paint/kit_color.h"

#include <QColor>

namespace talvine {

// The colours the settings screen hands to its sections: the primary and secondary text colours
// and the muted icon colour of the current theme.
struct SettingsSectionColors {
    QColor primaryText;
    QColor secondaryText;
    QColor mutedIcon;
    QColor surface;

    static SettingsSectionColors of(const QWidget* context)
    {
        return {AppTheme::primaryTextColorOf(context), AppTheme::secondaryTextColorOf(context),
                AppTheme::mutedIconColorOf(context), AppTheme::of(context).colorScheme.surface};
    }
    // The key-value cards' tint: the primary text colour at 8 % over the surface (the glass
    // takes the tint's colour and sets its own opacity).
    QColor cardTint() const { return lerpColor(surface, primaryText, 0.08); }
    // The 1-pixel line between two rows of a card.
    QColor divider() const
    {
        QColor line = secondaryText;
        line.setAlphaF(0.16f);
        return line;
    }

    friend bool operator==(const SettingsSectionColors&, const SettingsSectionColors&) = default;
};

}  // namespace talvine
