/*
 * Builds each style for the company's jobs and applicants once, in function-local statics, so
 * every caller shares one instance. The plain styles are filled directly. The themed ones pass
 * ThemedStyle::build a lambda that sets only colours from the theme's brand colours and colour
 * scheme, so every size keeps its default from the header.
 */
#include "features/dashboard/presentation/widgets/company/company_jobs_style.h"

#include "shared/widgets/nav/app_bottom_nav.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "shared/widgets/paint/kit_color.h"

namespace talvine {

namespace {

// The room the floating bottom bar keeps at the window's bottom while it shows.
constexpr int kBottomBarRoom
    = DashboardShellScaffold::kBarTopInset + AppBottomNav::kHeight + DashboardShellScaffold::kBarBottomInset;

}  // namespace

const CompanyJobsScreenStyle& companyJobsScreenStyle()
{
    static const CompanyJobsScreenStyle style = [] {
        CompanyJobsScreenStyle s;
        s.list.spacing = AppSpacing::md;
        // While the bar shows, the list keeps room for both the bar and the post button (76 by
        // default) below its last card; otherwise it keeps room for the button only.
        s.list.bottomInsetOverBar = kBottomBarRoom + s.postButtonRoom;
        s.list.bottomInset = s.postButtonRoom;
        s.list.emptyIconGap = AppSpacing::lg;
        // The last card's shadow shows in the room; the skeleton fills the page.
        s.list.insetInsideRows = true;
        s.list.skeletonRoom = AsyncListStyle::SkeletonRoom::padding;
        return s;
    }();
    return style;
}

const ThemedStyle<CompanyJobCardStyle>& companyJobCardStyle()
{
    static const auto style = ThemedStyle<CompanyJobCardStyle>::build([](const AppThemeData& theme) {
        const AppBrandColors& brand = theme.brand;
        CompanyJobCardStyle s;
        s.category = brand.blue;
        s.location = brand.blue;
        s.employmentType = brand.green;
        s.workMode = brand.violet;
        s.open = brand.green;
        s.closed = brand.red;
        s.edit = brand.blue;
        s.reopen = brand.green;
        s.close = brand.violet;
        s.remove = brand.red;
        return s;
    });
    return style;
}

const ThemedStyle<PostJobSheetStyle>& postJobSheetStyle()
{
    static const auto style = ThemedStyle<PostJobSheetStyle>::build([](const AppThemeData& theme) {
        PostJobSheetStyle s;
        s.sectionIcon = theme.colorScheme.primary;
        s.place = theme.brand.blue;
        // The banner's tint is the brand blue at 0.12 alpha.
        s.bannerTint = withAlpha(theme.brand.blue, 0.12);
        return s;
    });
    return style;
}

const ThemedStyle<ApplicantTileStyle>& applicantTileStyle()
{
    static const auto style = ThemedStyle<ApplicantTileStyle>::build([](const AppThemeData& theme) {
        ApplicantTileStyle s;
        s.accent = theme.brand.blue;
        s.chatBorder = withAlpha(theme.brand.blue, 0.24);
        // The current status's tint in the menu is stronger on a dark theme: 0.18 against 0.10.
        s.markFillAlpha = theme.brightness == Brightness::dark ? 0.18 : 0.10;
        return s;
    });
    return style;
}

const ThemedStyle<ApplicantDetailStyle>& applicantDetailStyle()
{
    static const auto style = ThemedStyle<ApplicantDetailStyle>::build([](const AppThemeData& theme) {
        ApplicantDetailStyle s;
        s.available = theme.brand.green;
        return s;
    });
    return style;
}

const EmptySectionStyle& emptySectionStyle()
{
    // This style holds only header defaults and takes nothing from the theme.
    static const EmptySectionStyle style;
    return style;
}

}  // namespace talvine
