#pragma once

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"
#include "shared/widgets/button/app_button_style.h"

#include <QMargins>

namespace talvine {

// The look of an AsyncList: where its rows sit, how far apart, the room below the last row, and
// the type of its error and empty line. Spacing only, so one instance serves both themes; a
// feature names its own instances in its style file.
struct AsyncListStyle {
    // Around the rows (and the skeleton); its bottom is replaced by the bottom inset.
    QMargins padding = {};
    int spacing = AppSpacing::md;  // between rows, and between grid columns
    int columns = 1;  // 1: a vertical list; more: a grid
    // Below the last row: while the shell's floating bottom bar covers the window's bottom, and
    // else (a desktop window, or no bar).
    int bottomInsetOverBar = 120;
    int bottomInset = AppSpacing::x3l;
    // Whether that room is inside the rows' own box (so the shadow of the last row shows in it)
    // rather than below it.
    bool insetInsideRows = false;
    // Where the skeleton sits: inside the padding and the room below the last row, inside the
    // padding alone (so it has the whole height), or edge to edge (its shimmer sweeps over the
    // whole face).
    enum class SkeletonRoom { paddingAndInset, padding, none };
    SkeletonRoom skeletonRoom = SkeletonRoom::paddingAndInset;
    // Whether the rows scroll inside the list (else the list grows with them inside the
    // screen's own scroll area).
    bool scrolls = true;
    // The centred line of the error and empty faces, and the Retry button under an error; the
    // line wraps inside `messagePadding`.
    AppTextStyle message = TextRole::secondary;
    // Around that line (and the button under it), and around an empty face of the list's own.
    QMargins messagePadding = {};
    // Between the icon over the empty line (AsyncList::setEmptyIcon) and the line.
    int emptyIconGap = AppSpacing::lg;
    int retryGap = AppSpacing::lg;
    AppButtonVariant retryVariant = AppButtonVariant::secondary;
    AppButtonSize retrySize = AppButtonSize::sm;
};

}  // namespace talvine
