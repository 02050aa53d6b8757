/*
 * Builds the style instances declared in the header, each once, as function-local statics whose
 * references stay valid for the program's life. The talent pages share one list builder that
 * differs only in columns and spacing. The three worker tile layouts share one colour builder from
 * the theme and differ in sizes, the regular layout keeping the struct's defaults. Themed styles
 * come from ThemedStyle::build over a function of the theme data; the rest are default-constructed
 * structs.
 */
#include "features/dashboard/presentation/widgets/company/company_talent_style.h"

#include "shared/widgets/paint/kit_color.h"

namespace talvine {

namespace {

// The list of the talent pages: rows inside the page's side padding, 120 below the last row on
// every window, the skeleton keeping its own room and the message its side padding.
AsyncListStyle talentListStyle(int columns, int spacing)
{
    AsyncListStyle s;
    // Top padding md and no bottom padding: the room below the last row comes from the two bottom
    // insets instead.
    s.padding = QMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, 0);
    s.spacing = spacing;
    s.columns = columns;
    s.bottomInsetOverBar = 120;
    s.bottomInset = 120;
    // None, because the skeleton's own padding in the screen style already holds its 120 of bottom
    // room.
    s.skeletonRoom = AsyncListStyle::SkeletonRoom::none;
    s.messagePadding = QMargins(AppSpacing::xl, 0, AppSpacing::xl, 0);
    return s;
}

// The colours every layout of the worker tile shares, from the theme.
WorkerTileStyle workerTileColors(const AppThemeData& theme)
{
    // Brightness picks the text colours; fills and borders follow the scheme, e.g. the primary
    // border is the primary at 82% alpha, the other button's border the outline at 22% and the
    // pill border at 18%.
    const Brightness b = theme.brightness;
    const AppColorScheme& scheme = theme.colorScheme;
    WorkerTileStyle s;
    s.primaryFill = scheme.primary;
    s.primaryBorder = withAlpha(scheme.primary, 0.82);
    s.primaryInk = scheme.onPrimary;
    s.otherFill = scheme.surfaceContainerHigh;
    s.otherBorder = withAlpha(scheme.outline, 0.22);
    s.otherInk = AppTheme::primaryTextColorOf(b);
    s.pillFill = QColor::fromRgba(0x149CA3AF);
    s.pillBorder = withAlpha(scheme.outline, 0.18);
    s.pillInk = AppTheme::subtleTextColorOf(b);
    s.professionColor = scheme.primary;
    s.pinColor = AppTheme::secondaryTextColorOf(b);
    s.savedColor = scheme.primary;
    return s;
}

}  // namespace

const TalentScreenStyle& talentScreenStyle()
{
    // Built once by an immediately invoked lambda, since the two list styles need the builder's
    // arguments: the worker grid in two columns spaced by mdLg, the applicant list in one column
    // spaced by md.
    static const TalentScreenStyle style = [] {
        TalentScreenStyle s;
        s.workerGrid = talentListStyle(2, AppSpacing::mdLg);
        s.applicantList = talentListStyle(1, AppSpacing::md);
        return s;
    }();
    return style;
}

const TalentFilterSheetStyle& talentFilterSheetStyle()
{
    static const TalentFilterSheetStyle style;
    return style;
}

const ThemedStyle<WorkerTileStyle>& desktopWorkerTileStyle()
{
    static const auto style = ThemedStyle<WorkerTileStyle>::build([](const AppThemeData& theme) {
        // Desktop starts from the shared colours and enlarges the sizes, e.g. avatar 80 against
        // the default 64 and buttons 44 high against 34.
        WorkerTileStyle s = workerTileColors(theme);
        s.padding = AppSpacing::xl;
        s.avatarSize = 80;
        s.nameGap = AppSpacing::lg;
        s.name = s.name.withSize(22);
        s.professionGap = AppSpacing::sm;
        s.profession = s.profession.withSize(14.5);
        s.locationGap = AppSpacing::mdLg;
        s.pinSize = 16;
        s.location = s.location.withSize(14);
        s.skillsGap = AppSpacing::lg;
        s.pillSpacing = AppSpacing::mdLg;
        s.buttonHeight = 44;
        s.bookmarkIcon = 24;
        s.bookmarkSide = 44;
        s.buttonIcon = 16;
        s.buttonIconGap = AppSpacing::sm;
        s.buttonLabel = s.buttonLabel.withSize(14.5);
        s.pillText = s.pillText.withSize(12);
        s.pillPadding = QSizeF(10, 5);
        s.pillMaxWidth = 120;
        return s;
    });
    return style;
}

const ThemedStyle<WorkerTileStyle>& regularWorkerTileStyle()
{
    // The regular layout is the colours over the struct's default sizes.
    static const auto style = ThemedStyle<WorkerTileStyle>::build(workerTileColors);
    return style;
}

const ThemedStyle<WorkerTileStyle>& compactWorkerTileStyle()
{
    static const auto style = ThemedStyle<WorkerTileStyle>::build([](const AppThemeData& theme) {
        // Compact shrinks the tile, e.g. avatar 52 and buttons 30 high, and drops the top gap; the
        // pill and bookmark sizes stay at the defaults.
        WorkerTileStyle s = workerTileColors(theme);
        s.topGap = 0;
        s.avatarSize = 52;
        s.nameGap = 5;
        s.name = s.name.withSize(13.5);
        s.nameSide = AppSpacing::lgXl;
        s.professionGap = 3;
        s.profession = s.profession.withSize(10);
        s.locationGap = 5;
        s.pinSize = 11;
        s.location = s.location.withSize(9.5);
        s.skillsGap = 7;
        s.buttonHeight = 30;
        return s;
    });
    return style;
}

const WorkerProfileDetailStyle& workerProfileDetailStyle()
{
    static const WorkerProfileDetailStyle style;
    return style;
}

const ProfileSectionStyle& profileSectionStyle()
{
    static const ProfileSectionStyle style;
    return style;
}

const ThemedStyle<ProfileChipStyle>& profileChipStyle()
{
    static const auto style = ThemedStyle<ProfileChipStyle>::build([](const AppThemeData& theme) {
        // Only the ink depends on brightness; the fill and both borders are the brand blue at 10,
        // 16 and 14% alpha.
        const bool dark = theme.brightness == Brightness::dark;
        ProfileChipStyle s;
        s.fill = withAlpha(theme.brand.blue, 0.10);
        s.tagBorder = withAlpha(theme.brand.blue, 0.16);
        s.pillBorder = withAlpha(theme.brand.blue, 0.14);
        s.ink = QColor::fromRgba(dark ? 0xFFE7EEFF : 0xFF152033);
        return s;
    });
    return style;
}

const PortfolioStyle& portfolioStyle()
{
    static const PortfolioStyle style;
    return style;
}

const ThemedStyle<CountBadgeStyle>& portfolioViewBadgeStyle()
{
    // The theme is ignored, so both themes get the same badge; 0.48 × 255 = 122.4 rounds to an
    // alpha of 122.
    static const auto style = ThemedStyle<CountBadgeStyle>::build([](const AppThemeData&) {
        CountBadgeStyle s;
        s.text = TextRole::tag;
        s.fill = QColor(0, 0, 0, qRound(0.48 * 255));
        s.foreground = Qt::white;
        s.minSize = 20;
        s.sidePadding = AppSpacing::md;
        return s;
    });
    return style;
}

}  // namespace talvine
