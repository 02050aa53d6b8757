/*
 * Builds the settings look once per theme, on the first call, from the theme's brightness, brand
 * colours and colour scheme; every other SettingsStyle member keeps its in-class default.
 */
#include "features/settings/presentation/widgets/settings_style.h"

namespace talvine {

const ThemedStyle<SettingsStyle>& settingsStyle()
{
    static const auto style = ThemedStyle<SettingsStyle>::build([](const AppThemeData& theme) {
        const Brightness b = theme.brightness;
        SettingsStyle s;
        s.primaryText = AppTheme::primaryTextColorOf(b);
        s.secondaryText = AppTheme::secondaryTextColorOf(b);
        s.mutedIcon = AppTheme::mutedIconColorOf(b);
        s.chevron = s.mutedIcon;
        // Scaling the alpha keeps half of the opacity the muted icon colour already has.
        s.chevron.setAlphaF(s.chevron.alphaF() * 0.5f);
        s.cardTint = AppTheme::cardTintColorOf(b);
        s.choice = theme.brand.blue;
        s.done = theme.brand.doneGreen;
        s.languageTileFill = AppTheme::neutralPanelFillColorOf(b);
        s.languageTileBorder = QColor::fromRgba(b == Brightness::dark ? 0x40C6D6FF : 0x344D658D);
        s.languageTileSelected = theme.colorScheme.primary;
        return s;
    });
    return style;
}

}  // namespace talvine
