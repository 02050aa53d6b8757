#pragma once

#include "core/theme/app_text_style.h"
#include "core/theme/themed_style.h"
#include "shared/widgets/paint/box_shadow.h"

#include <QColor>

#include <optional>

namespace talvine {

// The look of an AppCountBadge: a fully rounded pill at least `minSize` square, as wide as its
// label plus `sidePadding` on each side, filled and optionally ringed, with an optional shadow.
struct CountBadgeStyle {
    AppTextStyle text = TextRole::badge;
    QColor fill;
    QColor foreground;
    QColor border;  // the ring, when borderWidth > 0
    qreal borderWidth = 0;
    int minSize = 16;
    int sidePadding = 4;
    int verticalPadding = 0;  // above and below the text
    std::optional<BoxShadow> shadow;
};

// The unread count over the notification bell: the error colour, white 9 px bold text.
const ThemedStyle<CountBadgeStyle>& bellCountBadgeStyle();
// The active filter count on the filter button: the primary colour ringed in the page colour,
// 10 px bold text, a soft shadow.
const ThemedStyle<CountBadgeStyle>& filterCountBadgeStyle();

}  // namespace talvine
