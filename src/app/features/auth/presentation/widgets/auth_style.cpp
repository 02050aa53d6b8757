/*
 * Builds the themed styles of the sign-in screens. Each one is a function-local static made once
 * by ThemedStyle::build, which calls the given builder with theme data. Callers get a reference
 * that stays valid for the rest of the program, and AuthIconTile relies on that when it keeps one.
 * The two password tiles share passwordTile and differ only in their sizes.
 */
#include "features/auth/presentation/widgets/auth_style.h"

#include "shared/widgets/paint/kit_color.h"

namespace talvine {
namespace {

// A password screen's tile: the primary container colour under the primary-coloured icon.
AuthIconTileStyle passwordTile(const AppThemeData& theme, int size, int iconSize)
{
    const AppColorScheme& scheme = theme.colorScheme;
    AuthIconTileStyle s;
    s.size = size;
    s.iconSize = iconSize;
    // The fill is much fainter on a dark theme: primaryContainer at 0.18 alpha there, and 0.78 on
    // a light one.
    s.fill = withAlpha(scheme.primaryContainer, theme.brightness == Brightness::dark ? 0.18 : 0.78);
    s.icon = scheme.primary;
    return s;
}

}  // namespace

const ThemedStyle<AuthIconTileStyle>& resetPasswordTileStyle()
{
    static const auto style
        = ThemedStyle<AuthIconTileStyle>::build([](const AppThemeData& theme) { return passwordTile(theme, 64, 30); });
    return style;
}

const ThemedStyle<AuthIconTileStyle>& newPasswordTileStyle()
{
    static const auto style
        = ThemedStyle<AuthIconTileStyle>::build([](const AppThemeData& theme) { return passwordTile(theme, 72, 36); });
    return style;
}

const ThemedStyle<AuthIconTileStyle>& roleBadgeStyle()
{
    static const auto style = ThemedStyle<AuthIconTileStyle>::build([](const AppThemeData& theme) {
        // The role badge keeps the default 48 px size and 24 px icon; only round, fill and icon
        // colour are set.
        AuthIconTileStyle s;
        s.round = true;
        s.fill = withAlpha(theme.colorScheme.primary, 0.10);
        s.icon = theme.colorScheme.primary;
        return s;
    });
    return style;
}

const ThemedStyle<AuthStyle>& authStyle()
{
    static const auto style = ThemedStyle<AuthStyle>::build([](const AppThemeData& theme) {
        AuthStyle s;
        // Only this colour depends on the theme; every size and gap of AuthStyle keeps its
        // default.
        s.recoverySubtitleColor = withAlpha(theme.colorScheme.onSurface, 0.72);
        return s;
    });
    return style;
}

}  // namespace talvine
