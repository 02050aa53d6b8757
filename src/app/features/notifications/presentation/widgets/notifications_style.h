#pragma once

// The looks of the notification bell, the notification sheet and its rows, as named data: one
// instance per theme. A widget takes the pair and reads the instance of its own brightness when it
// lays out or paints, so it follows a theme change by itself.
//
//   const NotificationRowStyle& s = notificationRowStyle().of(this);
//   row({new Dot(s.dotSize, ...), gap(s.dotGap), fill(lines)}, {.padding = s.cardPadding});

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"
#include "core/theme/themed_style.h"
#include "shared/widgets/app/async_list_style.h"
#include "shared/widgets/status/app_count_badge_style.h"

#include <QColor>
#include <QMargins>

namespace talvine {

// The sheet: its header, and the list of rows with its error and empty lines.
struct NotificationsSheetStyle {
    // At most this share of the window's height.
    qreal maxHeightFraction = 0.82;
    AppTextStyle title = TextRole::cardHeading;
    int headerGap = AppSpacing::lg;  // between the title and "Mark all read"
    // The rows edge to edge and 6 apart, growing inside the sheet's own scroll area; the error and
    // empty lines centred, with room above and below.
    AsyncListStyle list = {.spacing = AppSpacing::sm,
                           .bottomInsetOverBar = 0,
                           .bottomInset = 0,
                           .scrolls = false,
                           .message = TextRole::body,
                           .messagePadding = QMargins(0, AppSpacing::x3l, 0, AppSpacing::x3l)};
    QColor emptyText;  // the line of an empty list
    QColor errorText;  // the line of a failed list
};

// A row of the sheet: a card in the read or the unread look, with its dot, the actor's avatar,
// headline, member count, time and second line; an expanded group's members below it.
struct NotificationRowStyle {
    // Colours: the accent of unread rows, and the theme's read-state roles.
    QColor accent;  // the unread dot
    QColor unreadFill;  // the accent at 10 %
    QColor unreadBorder;  // the accent at 18 %
    QColor focusRing;  // the accent at 60 %
    QColor readFill;
    QColor readBorder;
    QColor readDot;
    QColor time;  // the row's time: the read-state dot colour
    QColor chevron;
    QColor hoverOverlay;
    QColor pressOverlay;

    // The card.
    qreal cardRadius = 16;
    qreal borderWidth = 1;
    qreal focusRingWidth = 1.5;
    QMargins cardPadding = AppSpacing::sides(AppSpacing::lgXl, AppSpacing::lg);
    int dotSize = 8;
    int dotGap = AppSpacing::lg;
    int avatarSize = 28;
    int avatarGap = AppSpacing::mdLg;
    // The headline line: the headline, the count pill, the time and a group's chevron.
    AppTextStyle readHeadline = TextRole::labelEmphasis;
    AppTextStyle unreadHeadline = AppTextStyle(TextRole::labelEmphasis).withWeight(700);
    int countGap = AppSpacing::sm;
    int timeGap = AppSpacing::md;
    AppTextStyle timeText = TextRole::timestamp;
    int chevronGap = AppSpacing::sm;
    int chevronSize = 18;
    int lineGap = AppSpacing::xs;  // between the headline line and the second line
    AppTextStyle secondLine = AppTextStyle(TextRole::caption).withColor(TextColorRole::subtle);

    // An expanded group: a divider under the card's row, then the members.
    QMargins groupPadding = QMargins(AppSpacing::lgXl, 0, AppSpacing::lgXl, AppSpacing::lg);
    int dividerGap = AppSpacing::mdLg;
    int memberGap = AppSpacing::sm;
    // A member: its dot, title, time and body.
    qreal memberRadius = 14;
    QMargins memberPadding = AppSpacing::sides(AppSpacing::md, AppSpacing::sm);
    int memberDotSize = 6;
    int memberDotGap = AppSpacing::mdLg;
    AppTextStyle readMemberTitle = TextRole::captionEmphasis;
    AppTextStyle unreadMemberTitle = AppTextStyle(TextRole::captionEmphasis).withWeight(700);
    int memberTimeGap = AppSpacing::md;
    AppTextStyle memberTime = TextRole::timestamp;
    int memberLineGap = AppSpacing::xxs;
    AppTextStyle memberBody = AppTextStyle(TextRole::caption).withSize(11).withColor(TextColorRole::subtle);
};

// The bell of the screen headers.
struct NotificationBellStyle {
    // How far the unread badge reaches past the bell glyph's top-right corner.
    int badgeOverhang = AppSpacing::xxs;
};

// The looks of the light and the dark theme.
const ThemedStyle<NotificationsSheetStyle>& notificationsSheetStyle();
// The member count of a group: the accent at 12 % behind the accent's text.
const ThemedStyle<CountBadgeStyle>& notificationCountBadgeStyle();
const ThemedStyle<NotificationRowStyle>& notificationRowStyle();
const NotificationBellStyle& notificationBellStyle();

}  // namespace talvine
