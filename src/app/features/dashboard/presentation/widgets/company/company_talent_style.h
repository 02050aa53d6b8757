#pragma once

// The looks of the company's talent screens and of the worker profile they open, as named data:
// the talent pages and their grid, the filter sheet, the worker tile (one pair per tile layout),
// the profile's header and section parts, and the portfolio. A widget takes its instance (or the
// pair of the two themes, when it paints by the theme of its palette) and holds no number of
// its own.
//
//   const TalentScreenStyle& s = talentScreenStyle();
//   column({m_tabs, gap(s.tabGap), m_searchRow, fill(m_pages)});
//   painter.setBrush(m_style->of(this).primaryFill);      // a tile's pair of its layout

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"
#include "core/theme/themed_style.h"
#include "shared/widgets/app/async_list_style.h"
#include "shared/widgets/status/app_count_badge_style.h"

#include <QColor>
#include <QMargins>
#include <QSizeF>

namespace talvine {

// The talent screen (tabs, search row) and its pages: the worker grid of Discover and Saved, the
// applicants list, and the line of a failed read of the saved workers. Spacing only.
struct TalentScreenStyle {
    QMargins tabPadding = QMargins(AppSpacing::xl, 0, AppSpacing::xl, 0);
    int tabGap = AppSpacing::lg;  // between the tabs and the search row
    QMargins searchRowPadding = QMargins(AppSpacing::xl, 0, AppSpacing::xl, AppSpacing::md);
    int searchFilterGap = AppSpacing::md;  // between the search field and the filter button
    QMargins desktopPadding = QMargins(AppSpacing::x3l, 0, AppSpacing::x3l, 0);

    // The worker grid: two columns of tiles 0.74 as wide as high, 120 of room below the last row
    // on every window; its skeleton (six tiles) shimmers over the whole page and keeps the room.
    AsyncListStyle workerGrid;
    QMargins workerSkeletonPadding = QMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, 120);
    int skeletonTiles = 6;
    // The applicants list: its rows a step apart, the skeleton (six rows) as the grid's.
    AsyncListStyle applicantList;
    QMargins applicantSkeletonPadding = QMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, 120);
    int skeletonRows = 6;

    // "Your saved workers could not be loaded" and its Retry, above the grid.
    QMargins savedFailurePadding = QMargins(AppSpacing::xl, 0, AppSpacing::xl, AppSpacing::md);
    int savedFailureGap = AppSpacing::md;
    AppTextStyle savedFailureText = TextRole::secondary;
};

const TalentScreenStyle& talentScreenStyle();

// The talent filter sheet: its header, titled sections and footer.
struct TalentFilterSheetStyle {
    AppTextStyle title = AppTextStyle(TextRole::cardHeading).withSize(22);
    AppTextStyle subtitle = TextRole::secondary;
    int subtitleLines = 2;
    int titleGap = AppSpacing::xs;  // between the title and the subtitle
    int resetGap = AppSpacing::lg;  // between the titles and "Reset All"
    AppTextStyle sectionTitle = AppTextStyle(TextRole::labelStrong).withLetterSpacing(0.3);
    int sectionTitleGap = AppSpacing::md;
    int sectionGap = AppSpacing::xl;
    int fieldGap = AppSpacing::lg;  // between the country and the city
    int footerGap = AppSpacing::lg;  // between "Cancel" and "Apply"
    qreal maxHeightFraction = 0.94;  // of the window's height
};

const TalentFilterSheetStyle& talentFilterSheetStyle();

// One worker tile of the talent grid in one layout (desktop, regular or compact) and theme: the
// column of avatar, name, profession, place and skill pills, the bookmark at the corner and the
// "Profile" and "Message" buttons.
struct WorkerTileStyle {
    int padding = AppSpacing::md;
    int topGap = AppSpacing::xxs;  // above the column (compact: none)
    int avatarSize = 64;
    int nameGap = 7;
    AppTextStyle name = TextRole::nameTitle;
    int nameSide = AppSpacing::xlXxl;  // the name's room at each side
    int professionGap = 5;
    AppTextStyle profession = AppTextStyle(TextRole::tag).withLetterSpacing(0.4);
    int locationGap = 7;
    int pinSize = 12;
    int pinGap = 3;
    AppTextStyle location = AppTextStyle(TextRole::caption).withSize(10).withWeight(500);
    int skillsGap = AppSpacing::mdLg;
    int pillSpacing = AppSpacing::sm;
    int pillRunSpacing = AppSpacing::sm;
    int buttonsGap = AppSpacing::sm;  // above the buttons and between them
    int buttonHeight = 34;
    int bookmarkIcon = 16;
    int bookmarkSide = 30;

    // "Profile" and "Message": icon and label centred on a rounded box; the primary action in the
    // primary colour, the other on the high surface.
    qreal buttonRadius = 16;
    int buttonIcon = 10;
    int buttonIconGap = 3;
    int buttonSideRoom = AppSpacing::lg;  // taken from the label's room
    AppTextStyle buttonLabel = AppTextStyle(TextRole::tag).withSize(10.5);
    qreal disabledOpacity = 0.45;
    QColor primaryFill, primaryBorder, primaryInk;
    QColor otherFill, otherBorder, otherInk;

    // A skill on a small rounded pill, cut at the pill's widest.
    AppTextStyle pillText = AppTextStyle(TextRole::captionEmphasis).withSize(9);
    QSizeF pillPadding = QSizeF(7, 3);
    int pillMaxWidth = 86;
    QColor pillFill, pillBorder, pillInk;

    QColor professionColor;
    QColor pinColor;
    QColor savedColor;  // the bookmark while saved
};

const ThemedStyle<WorkerTileStyle>& desktopWorkerTileStyle();
const ThemedStyle<WorkerTileStyle>& regularWorkerTileStyle();
const ThemedStyle<WorkerTileStyle>& compactWorkerTileStyle();

// The company's view of a worker: the scrolling column, the header card and the gaps between the
// sections and the tabs. Spacing and type only.
struct WorkerProfileDetailStyle {
    QMargins padding = QMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, AppSpacing::x5l);
    int sectionGap = AppSpacing::lg;
    int tabsGap = AppSpacing::xl;  // above the tab bar
    int tabContentGap = AppSpacing::lg;  // between the tab bar and its content
    QMargins headerPadding = AppSpacing::all(AppSpacing::xl);
    int avatarSize = 72;
    int avatarGap = AppSpacing::xl;
    AppTextStyle name = AppTextStyle(TextRole::cardHeading).withSize(22).withWeight(800);
    AppTextStyle profession = AppTextStyle(TextRole::emphasis).withColor(TextColorRole::secondary);
    AppTextStyle headline = TextRole::secondary;
    int headlineLines = 3;
    int lineGap = AppSpacing::xs;  // above the profession and the headline
    int placeGap = AppSpacing::sm;
    int pinSize = 14;
    int pinGap = AppSpacing::xs;
    AppTextStyle place = TextRole::label;
    int pillsGap = AppSpacing::lgXl;
    int pillSpacing = AppSpacing::md;
    int messageGap = AppSpacing::xl;
};

const WorkerProfileDetailStyle& workerProfileDetailStyle();

// The parts of the profile screens: a titled section card, a labelled row, a row of chips, and
// the failed-load face.
struct ProfileSectionStyle {
    QMargins cardPadding = AppSpacing::all(AppSpacing::xl);
    AppTextStyle title = TextRole::nameTitle;
    int titleGap = AppSpacing::lg;
    AppTextStyle label = TextRole::label;
    int labelWidth = 132;  // the label column of a row
    AppTextStyle value = TextRole::emphasis;
    QMargins rowPadding = QMargins(0, AppSpacing::sm, 0, AppSpacing::sm);
    int chipSpacing = AppSpacing::md;
    AppTextStyle errorText = TextRole::secondary;
    QMargins errorPadding = AppSpacing::all(AppSpacing::x3l);
    int retryGap = AppSpacing::xl;
};

const ProfileSectionStyle& profileSectionStyle();

// A chip of the profile screens: the text on a tint of the brand blue, a tag (radius 14) or a
// fully rounded pill.
struct ProfileChipStyle {
    AppTextStyle text = TextRole::labelEmphasis;
    int paddingH = AppSpacing::mdLg;
    int paddingV = 7;
    qreal tagRadius = 14;
    QColor fill;
    QColor tagBorder;
    QColor pillBorder;
    QColor ink;
};

const ThemedStyle<ProfileChipStyle>& profileChipStyle();

// The worker's portfolio and documents: block titles, the photo grid, project cards, the rows
// that open a document or a link, and the full-window picture gallery (the same in both
// themes).
struct PortfolioStyle {
    AppTextStyle blockTitle
        = AppTextStyle(TextRole::tag).withWeight(800).withLetterSpacing(0.8).withColor(TextColorRole::secondary);
    int blockGap = AppSpacing::xl;  // between two blocks
    int blockTitleGap = AppSpacing::md;
    int photoSpacing = AppSpacing::md;
    int projectSpacing = AppSpacing::mdLg;
    AppTextStyle about = TextRole::body;

    // A project card: its picture, title, description, files and link.
    QMargins projectPadding = AppSpacing::all(AppSpacing::lg);
    int projectGap = AppSpacing::mdLg;  // above the title, the files and the link
    AppTextStyle projectTitle = AppTextStyle(TextRole::strong).withSize(15);
    int descriptionGap = AppSpacing::xs;
    AppTextStyle description = TextRole::body;

    // A work photo: the "View" badge in its lower right corner; a picture that cannot be shown.
    int badgeInset = AppSpacing::md;
    int failureIconSize = 28;

    // A row that opens a document, a file or a link.
    qreal rowInkRadius = 12;
    QMargins rowPadding = QMargins(0, AppSpacing::sm, 0, AppSpacing::sm);
    int rowIconGap = AppSpacing::lg;
    AppTextStyle rowTitle = TextRole::strong;
    int rowStatusGap = AppSpacing::xxs;
    AppTextStyle rowStatus = TextRole::caption;
    AppTextStyle rowKind = TextRole::caption;
    int rowTrailingGap = AppSpacing::md;
    int rowEndIconSize = 18;
    // The status line of a row that opens is in the brand green.

    // The gallery: white on black.
    QColor galleryBackdrop = Qt::black;
    QColor galleryInk = Qt::white;
    QColor galleryBroken = QColor(255, 255, 255, 160);
    qreal galleryButtonRadius = 999;  // round ghost buttons
    AppTextStyle galleryTitle = TextRole::cardTitle;
    QMargins galleryBarPadding = AppSpacing::all(AppSpacing::md);
    QMargins galleryPagerPadding = QMargins(AppSpacing::md, 0, AppSpacing::md, AppSpacing::xl);
    int galleryBrokenSize = 48;
};

const PortfolioStyle& portfolioStyle();

// The "View" badge of a work photo: white 11 px bold text on black at 48 %, fully rounded.
const ThemedStyle<CountBadgeStyle>& portfolioViewBadgeStyle();

}  // namespace talvine
