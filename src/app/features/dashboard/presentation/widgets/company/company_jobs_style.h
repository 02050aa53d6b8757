#pragma once

// The look of the company's jobs and applicants, as named data: the jobs screen and its cards,
// the job sheet, an applicant's tile and an applicant's detail page. Colours come from the
// theme (the brand's and the colour roles); a part that paints by its own palette takes the
// named pair and reads `style.of(this)`.
//
//   auto* card = new CompanyJobCard(job, actions);               // companyJobCardStyle() by default
//   const CompanyJobCardStyle& s = m_style.of(this);
//   painter.setFont(s.menuLabel.font());

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"
#include "core/theme/themed_style.h"
#include "shared/widgets/app/async_list_style.h"

#include <QColor>
#include <QMargins>
#include <QSize>

namespace talvine {

// The jobs screen: the list's page and the "Post Job" button over it.
struct CompanyJobsScreenStyle {
    QMargins pagePadding = QMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, 0);
    // The cards and their skeleton, edge to edge; below the last card, room for the button
    // (and for the floating bottom bar while it shows).
    int postButtonRoom = 76;
    AsyncListStyle list;
    int skeletonCards = 5;
    // The icon over "No jobs posted yet".
    int emptyIconSize = 48;
    // The button: above the bottom bar's room, and left of the list's scroll bar while it shows.
    int postButtonLift = AppSpacing::lg;
    int postButtonBarGap = AppSpacing::md;
};

// One of the company's jobs: the card, its chips and its actions menu.
struct CompanyJobCardStyle {
    // The chips' colours, and the status badge's for an open and a closed job.
    QColor category;
    QColor location;
    QColor employmentType;
    QColor workMode;
    QColor open;
    QColor closed;
    // The entries of the menu.
    QColor edit;
    QColor reopen;
    QColor close;
    QColor remove;

    QMargins padding = AppSpacing::all(AppSpacing::xl);
    AppTextStyle title = TextRole::cardTitle;
    int titleGap = AppSpacing::md;  // between the title and the menu button
    int metaGap = AppSpacing::lg;  // between the title row and the chips
    int chipSpacing = AppSpacing::md;  // between the chips and between their runs

    // The menu button: a small glass square with an icon.
    int menuButtonSize = 36;
    qreal menuButtonRadius = 14;
    QMargins menuButtonPadding = AppSpacing::all(AppSpacing::md);
    int menuButtonIconSize = 20;

    // The menu: below the button when that much room is free there, else where there is more.
    int menuNeededBelow = 138;
    int menuWidth = 192;
    int menuOffset = 10;
    int menuEntrySpacing = AppSpacing::xxs;
    // An entry: the icon and the label in the entry's colour.
    int menuEntryHeight = 44;
    qreal menuEntryInkRadius = 12;
    int menuEntryIconLeft = AppSpacing::lg;
    int menuEntryIconSize = 20;
    int menuEntryLabelLeft = 44;
    int menuEntryLabelRightRoom = AppSpacing::md;
    AppTextStyle menuLabel = TextRole::emphasis;
};

// The job sheet's place parts: a result of the place search and the banner of the picked place.
struct PostJobSheetStyle {
    QColor sectionIcon;  // the icon of a section's header
    QColor place;  // the place icon of a result and of the banner
    QColor bannerTint;

    int sectionIconSize = 20;
    int sectionIconGap = AppSpacing::md;
    AppTextStyle sectionTitle = AppTextStyle(TextRole::sectionTitle).withWeight(700);  // bold, beside its icon
    int placeIconSize = 20;
    int placeIconGap = AppSpacing::lg;
    AppTextStyle placeLabel = TextRole::strong;
    AppTextStyle placeAddress = TextRole::caption;
    int placeLineGap = AppSpacing::xxs;
    QMargins resultPadding = AppSpacing::sides(AppSpacing::md, AppSpacing::lg);
    qreal resultInkRadius = 10;
    qreal bannerRadius = 14;
    QMargins bannerPadding = AppSpacing::all(AppSpacing::lg);
};

// An applicant's tile: its trailing controls and the status menu.
struct ApplicantTileStyle {
    QColor accent;  // the spinner's colour before a status, the chat icon, "View Profile"
    QColor chatBorder;
    qreal markFillAlpha = 0.10;  // of the current status's tint in the menu (the status colour)

    int spinnerSize = 16;
    qreal spinnerStroke = 2;
    int trailingGap = AppSpacing::md;  // after the spinner (while it shows) and the badge
    int actionGap = AppSpacing::sm;  // between the chat action and the menu button
    // The chat action and the menu button: square glass tiles with one icon.
    int actionSize = 36;
    qreal actionRadius = 14;
    int actionIconSize = 18;

    // The menu: below its button when that much room is free there.
    int menuNeededBelow = 302;
    int menuEntrySpacing = AppSpacing::sm;
    // An entry: a dot in the status colour (an icon for an action) and the label; the current
    // status in a tint of its colour with a border and a check mark.
    QSize menuEntrySize = QSize(200, 42);
    qreal menuEntryRadius = 16;
    qreal markBorderAlpha = 0.28;
    int menuEntryInset = AppSpacing::lg;  // before the dot or icon, and after the check mark
    int dotSize = AppSpacing::md;
    int entryIconSize = 18;
    int markerGap = AppSpacing::mdLg;  // after the dot or icon
    int checkSize = 16;
    int checkGap = AppSpacing::md;
    AppTextStyle menuLabel = TextRole::labelEmphasis;
};

// An applicant's detail page: the cards in a column, and one row per document.
struct ApplicantDetailStyle {
    QColor available;  // "Available" under a document that opens

    QMargins padding = QMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, AppSpacing::x5l);
    int sectionGap = AppSpacing::lg;
    QMargins noDocumentsPadding = QMargins(0, AppSpacing::md, 0, AppSpacing::md);
    int documentIconSize = 40;
    qreal documentIconRadius = 16;
    int documentGap = AppSpacing::lg;  // after the icon and before "View"
    int documentLineGap = AppSpacing::xs;
    AppTextStyle documentLabel = TextRole::strong;
    AppTextStyle documentState = TextRole::caption;
};

// What a section of a worker's profile shows when it has nothing: the kind icon over the line.
struct EmptySectionStyle {
    int iconSize = 48;
    int lineGap = AppSpacing::lg;
    int minimumHeight = 148;
    AppTextStyle line = TextRole::secondary;
};

const CompanyJobsScreenStyle& companyJobsScreenStyle();
const ThemedStyle<CompanyJobCardStyle>& companyJobCardStyle();
const ThemedStyle<PostJobSheetStyle>& postJobSheetStyle();
const ThemedStyle<ApplicantTileStyle>& applicantTileStyle();
const ThemedStyle<ApplicantDetailStyle>& applicantDetailStyle();
const EmptySectionStyle& emptySectionStyle();

}  // namespace talvine
