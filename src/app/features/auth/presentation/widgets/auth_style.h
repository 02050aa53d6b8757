#pragma once

// The look of the sign-in screens, as named data: the icon tiles of the password screens and
// the round badges of the role choices (by theme), and the sizes and gaps of the screens.
//
//   auto* tile = new AuthIconTile(resetPasswordTileStyle(), AppIcon::material("lock_reset"));
//   const AuthStyle& s = authStyle().of(this);
//   column({logo, gap(s.logoGap), tile, gap(s.tileGap), ...});

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"
#include "core/theme/themed_style.h"

#include <QColor>
#include <QMargins>

namespace talvine {

// An icon on a tinted tile: a rounded square, or a disc when `round`.
struct AuthIconTileStyle {
    int size = 48;
    int iconSize = 24;
    qreal radius = AppSpacing::xl;
    bool round = false;
    QColor fill;
    QColor icon;
};

// The tile over the forgot-password form and the one over the new-password form.
const ThemedStyle<AuthIconTileStyle>& resetPasswordTileStyle();
const ThemedStyle<AuthIconTileStyle>& newPasswordTileStyle();
// The badge of a role choice: a disc of the primary colour at 10 % under the icon.
const ThemedStyle<AuthIconTileStyle>& roleBadgeStyle();

struct AuthStyle {
    // The forgot-password screen: the logo, the tile and the heading above the card, and the
    // card's gaps around the field.
    int logoHeight = 50;
    int logoGap = AppSpacing::x3l;
    int tileGap = AppSpacing::xlXxl;
    int fieldGap = AppSpacing::xlXxl;

    // The new-password screen: the line under its title.
    AppTextStyle recoverySubtitle = AppTextStyle(TextRole::lead).withLineHeight(1.5);
    QColor recoverySubtitleColor;  // the surface's text colour at 72 %

    // The role choice: two options in one card, a line between them.
    int roleCardPadding = AppSpacing::lg;
    int roleOptionsGap = AppSpacing::sm;
    QMargins roleOptionPadding = AppSpacing::all(AppSpacing::lg);
    int roleOptionInkRadius = AppSpacing::lg;
    int roleOptionGap = AppSpacing::lgXl;
    AppTextStyle roleTitle = TextRole::title;
    AppTextStyle roleDescription = AppTextStyle(TextRole::label).withLineHeight(1.35);
    int roleChevronSize = 24;
};

const ThemedStyle<AuthStyle>& authStyle();

}  // namespace talvine
