/*
 * Hands out the home tabs' style objects as function-local statics, so each is built once on first
 * use and shared by reference afterwards. The desktop card style starts from the compact defaults
 * and enlarges padding, bar, spacing, text sizes and badge scale.
 */
#include "features/dashboard/presentation/screens/dashboard_home_style.h"

namespace talvine {

const DashboardHomeStyle& dashboardHomeStyle()
{
    static const DashboardHomeStyle style;
    return style;
}

const RecentApplicationCardStyle& recentApplicationCardStyle(bool desktop)
{
    static const RecentApplicationCardStyle compact;
    static const RecentApplicationCardStyle large = [] {
        RecentApplicationCardStyle s;
        s.padding = AppSpacing::sides(AppSpacing::x4l, AppSpacing::x3l);
        s.barSize = QSize(AppSpacing::md, 68);
        s.spacing = 22;
        s.title = AppTextStyle(TextRole::rowTitle).withSize(28);
        s.company = AppTextStyle(TextRole::label).withSize(22);
        s.badgeScale = 1.5;
        return s;
    }();
    return desktop ? large : compact;
}

}  // namespace talvine
