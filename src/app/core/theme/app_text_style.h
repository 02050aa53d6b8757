#pragma once

// Named text styles: the type the design repeats (size, weight, letter spacing, line height and
// colour role), so a call site names what a text is instead of its numbers.
//
//   auto* title = new AppText(l10n.welcomeBack(), TextRole::cardHeading);
//   auto* line = new AppText(text, TextRole::body, Qt::AlignHCenter);
//   auto* odd = new AppText(text, AppTextStyle(TextRole::display).withLetterSpacing(-0.5));
//   painter.setFont(AppTextStyle(TextRole::caption).font());
//   painter.setPen(AppTextStyle(TextRole::caption).colorFor(this));
// The colour role answers by the widget's brightness, so a text with a role follows the theme.

#include <QColor>
#include <QFont>

class QWidget;

namespace talvine {

enum class TextRole {
    display,  // 28, bold, primary text: the title of a screen of its own
    heading,  // 26, bold, primary text: the title of a sign-in page
    cardHeading,  // 20, bold, primary text: the heading inside a card or dialog
    title,  // 18, bold, primary text: the title of an option or tile
    sectionTitle,  // 17, semibold, primary text: the title over a section
    lead,  // 15, line height 1.4, secondary text: the line under a screen title
    body,  // 14, line height 1.4, secondary text: a paragraph under a heading
    secondary,  // 14, secondary text: a single secondary line
    label,  // 13, secondary text: a row's label or a description
    caption,  // 12, secondary text: the small line under a value
    finePrint,  // 12, line height 1.4, subtle text: terms and notes
    rowTitle,  // 15, semibold, primary text: the heading of a settings group, a sheet's row title
    rowLabel,  // 15, medium, primary text: the label of a choice row
    cardTitle,  // 16, semibold, primary text: the title of a list card
    nameTitle,  // 16, bold, primary text: a person's or a section's name on a tile
    value,  // 14, primary text: a value, a description read in full
    emphasis,  // 14, semibold, primary text: a highlighted value or a link
    strong,  // 14, bold, primary text: a document's or a place's label
    labelEmphasis,  // 13, semibold, primary text: a label that stands out (a chip, a button-like line)
    labelStrong,  // 13, bold, secondary text: a field's caption over its value
    captionEmphasis,  // 12, semibold, primary text: a small title
    tag,  // 11, bold, primary text: a tag or a small action
    tagEmphasis,  // 11, semibold, primary text: a pill's text
    badge,  // 10, bold, primary text: a count in a pill
    timestamp,  // 10, semibold, subtle text: a time beside a headline
};

enum class TextColorRole { primary, secondary, tertiary, subtle };

struct AppTextStyle {
    qreal size = 14;
    int weight = 400;
    qreal letterSpacing = 0;
    // A factor of the size; 0 keeps the font's own line height.
    qreal lineHeight = 0;
    TextColorRole color = TextColorRole::primary;

    AppTextStyle() = default;
    // The style of a role (implicit, so a role stands wherever a style is asked for).
    AppTextStyle(TextRole role);

    QFont font() const;
    QColor colorFor(const QWidget* context) const { return colorFor(color, context); }
    static QColor colorFor(TextColorRole role, const QWidget* context);

    AppTextStyle withSize(qreal px) const;
    AppTextStyle withWeight(int value) const;
    AppTextStyle withLetterSpacing(qreal px) const;
    AppTextStyle withLineHeight(qreal factor) const;
    AppTextStyle withColor(TextColorRole role) const;

    bool operator==(const AppTextStyle&) const = default;
};

}  // namespace talvine
