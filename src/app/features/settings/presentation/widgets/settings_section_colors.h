#pragma once

#include "core/theme/app_theme.h"

#include <QColor>

namespace talvine {

// The colours the settings screen hands to its sections: the primary and secondary text colours
// and the muted icon colour of the current theme.
struct SettingsSectionColors {
    QColor primaryText;
    QColor secondaryText;
    QColor mutedIcon;

    static SettingsSectionColors of(const QWidget* context)
    {
        return {AppTheme::primaryTextColorOf(context), AppTheme::secondaryTextColorOf(context),
                AppTheme::mutedIconColorOf(context)};
    }
    // The key-value cards' tint: the primary text colour at 8 %.
    QColor cardTint() const
    {
        QColor tint = primaryText;
        tint.setAlphaF(0.08f);
        return tint;
    }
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
