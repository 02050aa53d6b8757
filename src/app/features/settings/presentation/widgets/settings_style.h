#pragma once

// The look of the settings screen and its sections, as named data: one instance per theme. The
// screen hands the instance of its brightness to every section (`const SettingsStyle&`); a
// section rebuilds when it is handed another one.
//
//   const SettingsStyle& s = settingsStyle().of(this);
//   column({new AppText(l10n.theme(), s.groupTitle), gap(s.titleGap), card});

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"
#include "core/theme/themed_style.h"

#include <QColor>
#include <QMargins>

namespace talvine {

struct SettingsStyle {
    // Colours: the theme's roles, and the brand's for a current choice and a finished step.
    QColor primaryText;
    QColor secondaryText;
    QColor mutedIcon;
    QColor chevron;  // the muted icon colour at half its opacity
    QColor cardTint;  // of the cards of key-value rows
    QColor choice;  // the current choice's text and check mark
    QColor done;  // a finished upload or a linked document

    // The screen: its padding (the bottom is the inset), the gaps between its blocks and the room
    // below the last one, over the floating bottom bar or else.
    QMargins screenPadding = QMargins(AppSpacing::xl, 0, AppSpacing::xl, AppSpacing::x3l);
    int headerGap = AppSpacing::x3l;
    int sectionGap = AppSpacing::xxl;
    int bottomInsetOverBar = 120;
    int bottomInset = AppSpacing::x3l;

    // A titled group: its title over its card.
    AppTextStyle groupTitle = TextRole::rowTitle;
    int titleGap = AppSpacing::md;
    // Above the account section's message, when it shows one.
    QMargins alertPadding = QMargins(0, AppSpacing::lg, 0, 0);
    // A choice row of a card: icon, label, and the current value or a check mark.
    QMargins choicePadding = QMargins(0, AppSpacing::lg, 0, AppSpacing::lg);
    int iconSize = 20;
    int iconGap = AppSpacing::lg;
    int inkRadius = AppSpacing::lg;
    AppTextStyle choiceLabel = TextRole::rowLabel;
    AppTextStyle currentChoice = TextRole::rowTitle;
    int chevronSize = 16;
    int chevronGap = AppSpacing::md;
    // The spinner of a running action in a row, and of an upload.
    int actionSpinnerSize = 18;
    int uploadSpinnerSize = 16;
    qreal spinnerStroke = 2;

    // The profile header: the name and the session's e-mail.
    AppTextStyle name = TextRole::cardHeading;
    AppTextStyle email = TextRole::label;
    // The description block of the company's card.
    AppTextStyle caption = TextRole::label;
    AppTextStyle description = TextRole::value;
    QMargins descriptionPadding = QMargins(0, AppSpacing::lg, 0, AppSpacing::lg);

    // The help sheet.
    AppTextStyle sheetTitle = TextRole::cardHeading;
    AppTextStyle helpLine = AppTextStyle(TextRole::value).withLineHeight(1.6);
    AppTextStyle helpLink = TextRole::emphasis;

    // The visa guidance hub.
    AppTextStyle hubTitle = TextRole::cardHeading;
    AppTextStyle intro = AppTextStyle(TextRole::secondary).withColor(TextColorRole::subtle);
    AppTextStyle cardTitle = TextRole::nameTitle;
    AppTextStyle itemTitle = TextRole::emphasis;
    AppTextStyle routeTitle = AppTextStyle(TextRole::strong).withSize(15);
    AppTextStyle routeProvider = TextRole::labelEmphasis;
    AppTextStyle note = AppTextStyle(TextRole::label).withColor(TextColorRole::subtle);
    AppTextStyle smallNote = AppTextStyle(TextRole::caption).withColor(TextColorRole::subtle);
    QMargins panelPadding = AppSpacing::all(AppSpacing::xl);
    QMargins routePadding = AppSpacing::sides(AppSpacing::lgXl, AppSpacing::lg);
    qreal panelRadius = 16;

    // The language choice screen (before sign-in): its column, and a tile per language that
    // moves from its resting fill and border to the selected colour.
    QMargins languagePadding = QMargins(AppSpacing::x3l, 40, AppSpacing::x3l, AppSpacing::x5l);
    int languageLogoSize = 40;
    AppTextStyle languageHeading = AppTextStyle(TextRole::display).withLetterSpacing(-0.5);
    AppTextStyle languageLine = AppTextStyle(TextRole::secondary).withSize(18);
    int languageTilesGap = AppSpacing::x6l;
    QMargins languageTilePadding = AppSpacing::sides(AppSpacing::xlXxl, AppSpacing::xl);
    AppTextStyle languageFlag = AppTextStyle(TextRole::title).withSize(32).withWeight(400);
    AppTextStyle languageTitle = AppTextStyle(TextRole::title).withWeight(600);
    int languageMarkSize = 24;
    qreal languageTileRadius = 19;
    qreal languageTileBorderWidth = 2;
    QColor languageTileFill;
    QColor languageTileBorder;
    QColor languageTileSelected;
};

// The settings look of the light and the dark theme.
const ThemedStyle<SettingsStyle>& settingsStyle();

}  // namespace talvine
