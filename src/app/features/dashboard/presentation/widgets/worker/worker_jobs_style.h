#pragma once

// The looks of the worker's side, as named data: the job card (compact, and larger from the
// desktop breakpoint on), the job map's pins and controls, the sheets the jobs open (the filter,
// the jobs at one place, a job's detail) and the jobs and applications tabs.
//
//   const WorkerJobCardStyle& s = workerJobCardStyle(AppBreakpoints::isDesktop(this));
//   m_title->setTextStyle(s.title);
//   const JobMapStyle& map = jobMapStyle().of(this);           // by the widget's brightness
//   painter.setBrush(map.controlFill);

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"
#include "core/theme/themed_style.h"
#include "shared/widgets/app/async_list_style.h"
#include "shared/widgets/button/app_button_style.h"

#include <QColor>
#include <QMargins>
#include <QSize>

namespace talvine {

// A job of the worker's lists. Sizes only: its texts take their colours from their roles.
struct WorkerJobCardStyle {
    QMargins padding = AppSpacing::all(AppSpacing::xl);
    AppTextStyle title = TextRole::cardTitle;
    // The company row under the title: the avatar, then the name.
    AppTextStyle company = TextRole::label;
    int avatarSize = 22;
    int companyTop = AppSpacing::xs;
    int companyGap = AppSpacing::md;
    // The save toggle beside the title: its icon inside its square.
    int toggleGap = AppSpacing::md;
    int toggleIcon = 24;
    int toggleBox = 32;
    // The details button: its size, its label's pixel size and a fixed height (0: its own).
    AppButtonSize buttonSize = AppButtonSize::sm;
    int buttonLabelSize = 14;
    int buttonHeight = 0;
    // The meta chips between them (an icon and a text in one colour), wrapped in runs.
    int chipIcon = 14;
    AppTextStyle chipText = TextRole::caption;
    int chipIconGap = AppSpacing::xs;
    int chipSpacing = AppSpacing::lg;
    int chipRunSpacing = AppSpacing::xs;
    QMargins chipsPadding = QMargins(0, AppSpacing::md, 0, AppSpacing::lg);
};

// The compact card, and the desktop one.
const WorkerJobCardStyle& workerJobCardStyle(bool desktop = false);

// The job map: its pins and cluster bubbles, and the controls over it.
struct JobMapStyle {
    // The brand blue of pins, controls and the position; the green of the selected pin.
    QColor accent;
    QColor selectedAccent;
    QColor pinBody;
    QColor pinStroke;
    // The count on a pin and on a cluster bubble, in white on the accent.
    AppTextStyle pinCount = TextRole::badge;
    AppTextStyle clusterCount = TextRole::labelStrong;
    QColor countText;

    // The controls: the style switch and the location button, on one fill with one border.
    QColor controlFill;
    QColor controlBorder;
    QColor controlIcon;
    QColor activeControlIcon;  // on the accent
    qreal controlRadius = 16;
    // The location button: a square with its icon, or a spinner while the position is found.
    int controlSize = 44;
    int controlIconSize = 20;
    int spinnerSize = 18;
    qreal spinnerStroke = 2;
    QMargins selectorPadding = AppSpacing::all(AppSpacing::xs);
    AppTextStyle styleChip = TextRole::captionEmphasis;
    QColor selectedStyleChip;  // the label on the accent
    qreal styleChipRadius = AppSpacing::lg;
    QSize styleChipPadding = QSize(AppSpacing::x3l, AppSpacing::xl);  // added to the label's size

    // The pill with the counts.
    AppTextStyle status = TextRole::labelEmphasis;
    QMargins statusPadding = AppSpacing::sides(AppSpacing::lgXl, AppSpacing::md);

    // Where the controls stand: from the top and the sides, the switch this far left of the
    // button, the pill this far from the top.
    int controlsTop = AppSpacing::lg;
    int controlsSide = AppSpacing::xl;
    int controlsGap = AppSpacing::lg;
    int statusTop = 70;
    // The loading map keeps this room for the floating bottom bar.
    int skeletonBottomRoom = 120;
};

const ThemedStyle<JobMapStyle>& jobMapStyle();

// The sheets the jobs open: the filters, the jobs at one place of the map and a job's detail.
struct WorkerJobSheetsStyle {
    // The filter sheet: its title, a titled group of pills per filter, then Reset and Apply.
    AppTextStyle filterTitle = TextRole::cardHeading;
    AppTextStyle filterGroupTitle = TextRole::emphasis;
    int filterTitleGap = AppSpacing::xxl;
    int filterOptionsGap = AppSpacing::md;
    int filterGroupGap = AppSpacing::xxl;
    int filterActionsGap = AppSpacing::x3l;
    int filterButtonGap = AppSpacing::lg;

    // The jobs at one place: a title and a hint over one row per job.
    AppTextStyle placeTitle = TextRole::title;
    AppTextStyle placeHint = TextRole::label;
    int placeHintGap = AppSpacing::xs;
    int placeRowGap = AppSpacing::mdLg;
    // A row: the title and a line of company and place, then the salary over a mark.
    QMargins placeRowPadding = AppSpacing::all(AppSpacing::lgXl);
    qreal placeRowRadius = 18;
    QColor placeRowFill;
    QColor placeRowBorder;
    AppTextStyle placeRowTitle = TextRole::rowTitle;
    AppTextStyle placeRowLine = TextRole::label;
    int placeRowLineGap = AppSpacing::xs;
    int placeRowTrailingGap = AppSpacing::lg;
    AppTextStyle placeSalary = AppTextStyle(TextRole::labelStrong).withColor(TextColorRole::primary);
    int placeSalaryGap = AppSpacing::sm;
    int placeMarkSize = 18;
    QColor placeOpenMark;  // the accent; a closed job's mark is the muted icon colour
    QColor placeClosedMark;

    // A job's detail: the title, the company, coloured chips, then labelled values.
    AppTextStyle detailTitle = TextRole::cardHeading;
    AppTextStyle detailCompany = TextRole::secondary;
    int detailChipsTop = AppSpacing::md;
    int detailChipSpacing = AppSpacing::md;
    AppTextStyle detailChip = TextRole::tagEmphasis;
    QSize detailChipPadding = QSize(AppSpacing::xxl, AppSpacing::lg);  // added to the label's size
    qreal detailChipRadius = AppSpacing::lgXl;
    qreal detailChipFill = 0.10;  // the chip's colour at this opacity
    qreal detailChipBorder = 0.28;
    AppTextStyle detailLabel = TextRole::labelStrong;
    AppTextStyle detailValue = AppTextStyle(TextRole::value).withLineHeight(1.45);
    AppTextStyle detailDescription = AppTextStyle(TextRole::value).withLineHeight(1.55);
    int detailLabelGap = AppSpacing::xs;
    int detailRowGap = AppSpacing::lg;
    int detailDescriptionGap = AppSpacing::sm;
};

const ThemedStyle<WorkerJobSheetsStyle>& workerJobSheetsStyle();

// The worker's jobs and applications tabs.
struct WorkerTabsStyle {
    // The column under the header of both tabs.
    QMargins screenPadding = QMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, 0);
    // The jobs tab: the page tabs, the search row with the filter button, the pages.
    int tabsGap = AppSpacing::lg;
    int searchGap = AppSpacing::md;
    int pagesGap = AppSpacing::md;
    // The applications tab: the filter pills over the cards, and the cards' list, whose room
    // below the last card (over the floating bottom bar or else) holds that card's shadow.
    int filterGap = AppSpacing::lg;
    AsyncListStyle applications
        = {.spacing = AppSpacing::md, .insetInsideRows = true, .skeletonRoom = AsyncListStyle::SkeletonRoom::padding};

    // An application card: the status bar, the texts, the badge; the actions under them.
    QMargins cardPadding = AppSpacing::all(AppSpacing::xl);
    QSize barSize = QSize(AppSpacing::xs, 48);
    int cardSpacing = AppSpacing::lg;
    AppTextStyle cardTitle = TextRole::cardTitle;
    AppTextStyle cardPlace = TextRole::secondary;
    AppTextStyle cardDate = TextRole::caption;
    int cardLineGap = AppSpacing::xs;
    QMargins actionsPadding = QMargins(0, AppSpacing::lg, 0, 0);
    int actionsSpacing = AppSpacing::md;
    // An action: its icon on a square tinted with its colour.
    int actionSize = 38;
    qreal actionRadius = AppSpacing::mdLg;
    int actionIcon = 18;
    qreal actionTint = 0.12;
    QColor actionColor;  // the muted icon colour
    QColor withdrawColor;
    QColor chatColor;
};

const ThemedStyle<WorkerTabsStyle>& workerTabsStyle();

}  // namespace talvine
