/*
 * Defines the style getters for the worker's side. The card style is two function-local statics
 * built once on first call: the default-constructed compact one, and a larger one with its sizes
 * raised for the desktop. The map, sheet and tab styles are ThemedStyle objects built from a
 * function of the theme data, so colours are chosen per brightness. Every field not set here keeps
 * its struct default.
 */
#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"

#include "shared/widgets/paint/kit_color.h"

namespace talvine {

const WorkerJobCardStyle& workerJobCardStyle(bool desktop)
{
    // Both statics are built on first use and returned by reference, so a caller may keep the
    // reference for the life of the program.
    static const WorkerJobCardStyle compact;
    // Fields not set in this lambda keep the compact values, for example companyGap, toggleGap and
    // chipIconGap.
    static const WorkerJobCardStyle large = [] {
        WorkerJobCardStyle s;
        s.padding = AppSpacing::all(AppSpacing::x3l);
        s.title = AppTextStyle(TextRole::cardTitle).withSize(28);
        s.company = AppTextStyle(TextRole::label).withSize(22);
        s.avatarSize = 44;
        s.companyTop = AppSpacing::lg;
        s.toggleIcon = 36;
        s.toggleBox = 44;
        s.buttonSize = AppButtonSize::md;
        s.buttonLabelSize = 18;
        s.buttonHeight = 48;
        s.chipIcon = 20;
        s.chipText = AppTextStyle(TextRole::caption).withSize(16);
        s.chipSpacing = AppSpacing::xl;
        s.chipRunSpacing = AppSpacing::md;
        s.chipsPadding = QMargins(0, AppSpacing::xxl, 0, 22);
        return s;
    }();
    return desktop ? large : compact;
}

const ThemedStyle<JobMapStyle>& jobMapStyle()
{
    static const auto style = ThemedStyle<JobMapStyle>::build([](const AppThemeData& theme) {
        const Brightness b = theme.brightness;
        const bool dark = b == Brightness::dark;
        JobMapStyle s;
        s.accent = theme.brand.blue;
        s.selectedAccent = theme.brand.green;
        // Pin body, pin stroke and control icon each pick one of two fixed ARGB values by
        // brightness. The accents come from the brand colours in both themes.
        s.pinBody = QColor::fromRgba(dark ? 0xF6111827 : 0xF6F9FBFF);
        s.pinStroke = QColor::fromRgba(dark ? 0x3E5A94FF : 0x3E2F6BFF);
        s.countText = Qt::white;
        s.controlFill = AppTheme::overlaySurfaceColorOf(b);
        s.controlBorder = AppTheme::overlayStrokeColorOf(b);
        s.controlIcon = QColor::fromRgba(dark ? 0xFFE7EEFF : 0xFF152033);
        s.activeControlIcon = Qt::white;
        s.selectedStyleChip = Qt::white;
        return s;
    });
    return style;
}

const ThemedStyle<WorkerJobSheetsStyle>& workerJobSheetsStyle()
{
    static const auto style = ThemedStyle<WorkerJobSheetsStyle>::build([](const AppThemeData& theme) {
        const Brightness b = theme.brightness;
        WorkerJobSheetsStyle s;
        // Place rows use theme colours at reduced opacity: the highest surface container at 0.42
        // for the fill, and the outline at 0.2 for the border.
        s.placeRowFill = withAlpha(theme.colorScheme.surfaceContainerHighest, 0.42);
        s.placeRowBorder = withAlpha(theme.colorScheme.outline, 0.2);
        s.placeOpenMark = theme.brand.blue;
        s.placeClosedMark = AppTheme::mutedIconColorOf(b);
        // The detail chip fill opacity rises from the struct's 0.10 to 0.18 on dark.
        s.detailChipFill = b == Brightness::dark ? 0.18 : 0.10;
        return s;
    });
    return style;
}

const ThemedStyle<WorkerTabsStyle>& workerTabsStyle()
{
    static const auto style = ThemedStyle<WorkerTabsStyle>::build([](const AppThemeData& theme) {
        WorkerTabsStyle s;
        s.actionColor = AppTheme::mutedIconColorOf(theme.brightness);
        s.withdrawColor = theme.brand.red;
        s.chatColor = theme.brand.blue;
        return s;
    });
    return style;
}

}  // namespace talvine
