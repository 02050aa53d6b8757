/*
 * Builds the looks of the notification bell, sheet, rows and count badge, each on its first call
 * into a function-local static. The three ThemedStyle pairs each come from a lambda run for a
 * theme; they set only the colours and the badge's sizing, and every other field keeps its struct
 * default. The bell style is one plain default instance for every theme.
 */
#include "features/notifications/presentation/widgets/notifications_style.h"

#include "shared/widgets/paint/kit_color.h"

namespace talvine {

const ThemedStyle<NotificationsSheetStyle>& notificationsSheetStyle()
{
    // The lambda fills only the two message colours; the height share, title, gap and list look
    // are the struct's defaults.
    static const auto style = ThemedStyle<NotificationsSheetStyle>::build([](const AppThemeData& theme) {
        NotificationsSheetStyle s;
        s.emptyText = AppTheme::secondaryTextColorOf(theme.brightness);
        s.errorText = theme.colorScheme.error;
        return s;
    });
    return style;
}

const ThemedStyle<NotificationRowStyle>& notificationRowStyle()
{
    static const auto style = ThemedStyle<NotificationRowStyle>::build([](const AppThemeData& theme) {
        const Brightness b = theme.brightness;
        NotificationRowStyle s;
        s.accent = theme.brand.blue;
        // Unread fill, border and focus ring are the accent at 0.10, 0.18 and 0.6 alpha, so all
        // follow the theme's brand blue.
        s.unreadFill = withAlpha(s.accent, 0.10);
        s.unreadBorder = withAlpha(s.accent, 0.18);
        s.focusRing = withAlpha(s.accent, 0.6);
        s.readFill = AppTheme::readStateFillColorOf(b);
        s.readBorder = AppTheme::readStateBorderColorOf(b);
        s.readDot = AppTheme::readStateDotColorOf(b);
        // The time text uses the read-state dot colour in both the read and the unread look.
        s.time = s.readDot;
        s.chevron = AppTheme::mutedIconColorOf(b);
        s.hoverOverlay = AppTheme::glassHoverOverlayColorOf(b);
        s.pressOverlay = AppTheme::glassPressOverlayColorOf(b);
        return s;
    });
    return style;
}

const ThemedStyle<CountBadgeStyle>& notificationCountBadgeStyle()
{
    static const auto style = ThemedStyle<CountBadgeStyle>::build([](const AppThemeData& theme) {
        CountBadgeStyle s;
        s.text = TextRole::badge;
        s.foreground = theme.brand.blue;
        s.fill = withAlpha(s.foreground, 0.12);
        // A zero minimum size lets the badge's width and height come from its text and the padding
        // alone.
        s.minSize = 0;
        s.sidePadding = AppSpacing::sm;
        s.verticalPadding = AppSpacing::xxs;
        return s;
    });
    return style;
}

const NotificationBellStyle& notificationBellStyle()
{
    static const NotificationBellStyle style;
    return style;
}

}  // namespace talvine
