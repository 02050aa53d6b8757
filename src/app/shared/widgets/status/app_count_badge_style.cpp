/*
 * Defines the two named count-badge looks, each built per theme by a function of the theme data.
 * Each lives in a function-local static, so it is built once and shared.
 */
#include "shared/widgets/status/app_count_badge_style.h"

namespace talvine {

const ThemedStyle<CountBadgeStyle>& bellCountBadgeStyle()
{
    static const auto style = ThemedStyle<CountBadgeStyle>::build([](const AppThemeData& theme) {
        CountBadgeStyle s;
        // The bell badge's text is 9 pixels of the badge role, white on the theme's error colour.
        s.text = AppTextStyle(TextRole::badge).withSize(9);
        s.fill = theme.colorScheme.error;
        s.foreground = Qt::white;
        s.minSize = 16;
        s.sidePadding = 4;
        return s;
    });
    return style;
}

const ThemedStyle<CountBadgeStyle>& filterCountBadgeStyle()
{
    static const auto style = ThemedStyle<CountBadgeStyle>::build([](const AppThemeData& theme) {
        // Only the ring colour depends on brightness: near black in dark themes, white in light
        // ones.
        const bool dark = theme.brightness == Brightness::dark;
        CountBadgeStyle s;
        s.text = TextRole::badge;
        s.fill = theme.colorScheme.primary;
        s.foreground = theme.colorScheme.onPrimary;
        s.border = dark ? QColor(0x0A, 0x0A, 0x0F) : QColor(Qt::white);
        s.borderWidth = 1.5;
        s.minSize = 20;
        s.sidePadding = 5;
        // This is the only look with a shadow, so only filter badges get extra widget room.
        s.shadow = BoxShadow{QColor::fromRgbF(0, 0, 0, 0.14f), QPointF(0, 4), 10, 0};
        return s;
    });
    return style;
}

}  // namespace talvine
