#pragma once

// The looks of the chat screens, as named data. The conversation list and an open conversation's
// header and empty states are spacing and text roles only, so one instance serves both themes; the
// tiles, the message bubbles and the composer paint colours of their theme and take the named
// light and dark pair, reading the instance of their own brightness when they paint.
//
//   auto* list = new ChatConversationList;                          // chatConversationListStyle()
//   const ChatBubbleStyle& s = m_style.of(this);                    // in a paint
//   painter.fillRect(box, s.ownFill);

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"
#include "core/theme/themed_style.h"
#include "shared/widgets/app/async_list_style.h"

#include <QColor>
#include <QMargins>

namespace talvine {

// One conversation of the list: the date at its right and, below it, the unread dot.
struct ChatConversationTileStyle {
    QColor unreadDot;
    int unreadDotSize = 10;
    int unreadDotGap = AppSpacing::sm;  // above the dot
    AppTextStyle time = AppTextStyle(TextRole::caption).withSize(11).withColor(TextColorRole::tertiary);
};

// The conversation list of the Chat tab, and the screen's room at its sides.
struct ChatConversationListStyle {
    // The tiles (and the placeholder rows), the room below the last one over the floating bottom
    // bar or else, and the error line's room at the sides.
    AsyncListStyle list{
        .padding = QMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, 0),
        .spacing = AppSpacing::md,
        .bottomInsetOverBar = 120,
        .bottomInset = AppSpacing::x3l,
        .messagePadding = QMargins(AppSpacing::x3l, 0, AppSpacing::x3l, 0),
    };
    int skeletonRows = 6;
    // The empty list: a chat bubble over a line.
    int emptyIconSize = 48;
    int emptyIconGap = AppSpacing::lg;
    TextColorRole emptyIcon = TextColorRole::tertiary;
    AppTextStyle emptyLine = AppTextStyle(TextRole::lead).withLineHeight(0).withColor(TextColorRole::tertiary);
    // The screen around the list, inside the desktop content width.
    QMargins screenPadding = QMargins(AppSpacing::x3l, 0, AppSpacing::x3l, 0);
};

// An open conversation: the counterpart in the header, and what stands in place of the messages
// (the lock, unavailable, the first page's error with its Retry).
struct ChatDetailStyle {
    int avatarSize = 32;
    int avatarGap = AppSpacing::md;
    int titleMaxWidth = 240;  // the avatar and the name together
    AppTextStyle name = AppTextStyle(TextRole::sectionTitle).withSize(16);
    int stateIconSize = 28;
    int stateIconGap = AppSpacing::mdLg;
    TextColorRole stateIcon = TextColorRole::tertiary;
    AppTextStyle stateText = TextRole::secondary;
    int stateButtonGap = AppSpacing::xl;
    QMargins statePadding = QMargins(AppSpacing::x3l, 0, AppSpacing::x3l, 0);
};

// The message list: the bubbles of the user's own messages and of the counterpart's, and the
// jump-to-latest pill over the list's bottom right corner.
struct ChatBubbleStyle {
    // Around the bubbles: at the sides and above the oldest, and below the newest.
    int sideInset = AppSpacing::xl;
    int topInset = AppSpacing::xl;
    int bottomInset = AppSpacing::md;
    // A bubble is at most this share of the window's width.
    qreal maxWidthShare = 0.72;
    qreal radius = 16;
    int paddingX = AppSpacing::lgXl;
    int paddingY = AppSpacing::mdLg;
    int gap = AppSpacing::md;  // between bubbles
    AppTextStyle text = TextRole::value;
    QColor ownFill;
    QColor ownText;
    QColor otherFill;
    QColor otherBorder;  // one pixel inside the counterpart's bubble
    QColor otherText;
    // The pill's distance from the list's right and bottom edges.
    int pillRight = AppSpacing::xl;
    int pillBottom = AppSpacing::lg;
};

// The composer under an open conversation: the message field and the send button on a glass bar.
struct ChatComposerStyle {
    // Around the bar: at the sides, above it (below the list) and below it.
    QMargins padding = QMargins(AppSpacing::xl, AppSpacing::mdLg, AppSpacing::xl, AppSpacing::mdLg);
    qreal barRadius = 24;
    QMargins barPadding = AppSpacing::all(AppSpacing::mdLg);
    int fieldGap = AppSpacing::mdLg;
    qreal fieldRadius = 16;
    qreal fieldBorderWidth = 1.2;
    qreal fieldFocusedBorderWidth = 1.35;
    QColor fieldBorder;
    QColor fieldFocusedBorder;
    int sendIconSize = 18;
};

const ChatConversationListStyle& chatConversationListStyle();
const ChatDetailStyle& chatDetailStyle();
// The looks of the light and the dark theme.
const ThemedStyle<ChatConversationTileStyle>& chatConversationTileStyle();
const ThemedStyle<ChatBubbleStyle>& chatBubbleStyle();
const ThemedStyle<ChatComposerStyle>& chatComposerStyle();

}  // namespace talvine
