#pragma once

#include "core/theme/themed_style.h"

#include <QColor>

namespace talvine {

// The look of an AppDivider: a line `thickness` high across the full width, in the middle of a
// strip `height` high.
struct DividerStyle {
    QColor color;
    int height = 1;
    qreal thickness = 1;
};

// The outline-variant line between two blocks of a form or a card.
const ThemedStyle<DividerStyle>& outlineDividerStyle();
// The line between two rows of a settings card: the secondary text colour at 16 %.
const ThemedStyle<DividerStyle>& rowDividerStyle();
// The line between two groups of a list of read and unread items (the read-state border colour).
const ThemedStyle<DividerStyle>& readStateDividerStyle();
// A faint line (the outline variant at 60 %) in the middle of a 20 high gap between two
// document rows.
const ThemedStyle<DividerStyle>& documentDividerStyle();

}  // namespace talvine
