#pragma once

// The look of the two home tabs, as named data: the brand logo in the header, the spacing of
// the recent rows, and a recent application card, compact and from the desktop breakpoint on.
// Sizes only: the texts take their colours from their roles.
//
//   const DashboardHomeStyle& s = dashboardHomeStyle();
//   const RecentApplicationCardStyle& card = recentApplicationCardStyle(AppBreakpoints::isDesktop(this));

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"

#include <QMargins>
#include <QSize>

namespace talvine {

struct DashboardHomeStyle {
    int logoHeight = 38;
    int desktopLogoHeight = 96;
    // Between the recent rows (and their skeletons), and below the last one.
    int tileSpacing = AppSpacing::md;
};

const DashboardHomeStyle& dashboardHomeStyle();

struct RecentApplicationCardStyle {
    QMargins padding = AppSpacing::all(AppSpacing::xl);
    QSize barSize = QSize(AppSpacing::xs, 40);
    int spacing = AppSpacing::lg;
    AppTextStyle title = TextRole::rowTitle;
    AppTextStyle company = TextRole::label;
    int lineGap = AppSpacing::xs;
    qreal badgeScale = 1.0;
};

const RecentApplicationCardStyle& recentApplicationCardStyle(bool desktop = false);

}  // namespace talvine
