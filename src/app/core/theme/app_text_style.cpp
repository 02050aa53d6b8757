/*
 * Maps each TextRole to a fixed size, weight, line height and colour role, and turns a style into
 * a concrete QFont and QColor. Fonts go through AppFonts::textFont, and colours go through
 * AppTheme's text-colour functions, which answer by the brightness of the widget passed in. The
 * with… methods copy the style and change one field, so a call site can vary a role's style
 * without touching the table.
 */
#include "core/theme/app_text_style.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"

namespace talvine {
namespace {

// Leaves letterSpacing at its default of 0, so every role starts without extra spacing; a caller
// adds spacing with withLetterSpacing.
AppTextStyle make(qreal size, int weight, qreal lineHeight, TextColorRole color)
{
    AppTextStyle style;
    style.size = size;
    style.weight = weight;
    style.lineHeight = lineHeight;
    style.color = color;
    return style;
}

}  // namespace

// Assigning a whole make() result resets every field, not only the four it sets. A value outside
// the enum matches no case and keeps the member defaults: 14 px, weight 400, no spacing, the
// font's own line height and the primary colour.
AppTextStyle::AppTextStyle(TextRole role)
{
    using C = TextColorRole;
    switch (role) {
    case TextRole::display:
        *this = make(28, 700, 0, C::primary);
        break;
    case TextRole::heading:
        *this = make(26, 700, 0, C::primary);
        break;
    case TextRole::cardHeading:
        *this = make(20, 700, 0, C::primary);
        break;
    case TextRole::title:
        *this = make(18, 700, 0, C::primary);
        break;
    case TextRole::sectionTitle:
        *this = make(17, 600, 0, C::primary);
        break;
    case TextRole::lead:
        *this = make(15, 400, 1.4, C::secondary);
        break;
    case TextRole::body:
        *this = make(14, 400, 1.4, C::secondary);
        break;
    case TextRole::secondary:
        *this = make(14, 400, 0, C::secondary);
        break;
    case TextRole::label:
        *this = make(13, 400, 0, C::secondary);
        break;
    case TextRole::caption:
        *this = make(12, 400, 0, C::secondary);
        break;
    case TextRole::finePrint:
        *this = make(12, 400, 1.4, C::subtle);
        break;
    case TextRole::rowTitle:
        *this = make(15, 600, 0, C::primary);
        break;
    case TextRole::rowLabel:
        *this = make(15, 500, 0, C::primary);
        break;
    case TextRole::cardTitle:
        *this = make(16, 600, 0, C::primary);
        break;
    case TextRole::nameTitle:
        *this = make(16, 700, 0, C::primary);
        break;
    case TextRole::value:
        *this = make(14, 400, 0, C::primary);
        break;
    case TextRole::emphasis:
        *this = make(14, 600, 0, C::primary);
        break;
    case TextRole::strong:
        *this = make(14, 700, 0, C::primary);
        break;
    case TextRole::labelEmphasis:
        *this = make(13, 600, 0, C::primary);
        break;
    case TextRole::labelStrong:
        *this = make(13, 700, 0, C::secondary);
        break;
    case TextRole::captionEmphasis:
        *this = make(12, 600, 0, C::primary);
        break;
    case TextRole::tag:
        *this = make(11, 700, 0, C::primary);
        break;
    case TextRole::tagEmphasis:
        *this = make(11, 600, 0, C::primary);
        break;
    case TextRole::badge:
        *this = make(10, 700, 0, C::primary);
        break;
    case TextRole::timestamp:
        *this = make(10, 600, 0, C::subtle);
        break;
    }
}

// Only size, weight and letter spacing reach the font; lineHeight and color are applied by
// whatever lays out and paints the text. textFont rounds the size to whole pixels (at least 1) and
// clamps the weight to 100..900. It first waits for bundled-font registration, so the first call
// may block.
QFont AppTextStyle::font() const
{
    return AppFonts::textFont(size, weight, letterSpacing);
}

// Each role resolves through the context widget's palette brightness; a null context falls back to
// the application palette.
QColor AppTextStyle::colorFor(TextColorRole role, const QWidget* context)
{
    switch (role) {
    case TextColorRole::primary:
        return AppTheme::primaryTextColorOf(context);
    case TextColorRole::secondary:
        return AppTheme::secondaryTextColorOf(context);
    case TextColorRole::tertiary:
        return AppTheme::tertiaryTextColorOf(context);
    case TextColorRole::subtle:
        return AppTheme::subtleTextColorOf(context);
    }
    // Reached only for a value outside the enum, since every listed role returns inside the
    // switch.
    return AppTheme::primaryTextColorOf(context);
}

// Each with… method edits a copy and leaves this style unchanged, so calls chain:
// AppTextStyle(TextRole::display).withLetterSpacing(-0.5).withWeight(600).
AppTextStyle AppTextStyle::withSize(qreal px) const
{
    AppTextStyle s = *this;
    s.size = px;
    return s;
}

AppTextStyle AppTextStyle::withWeight(int value) const
{
    AppTextStyle s = *this;
    s.weight = value;
    return s;
}

AppTextStyle AppTextStyle::withLetterSpacing(qreal px) const
{
    AppTextStyle s = *this;
    s.letterSpacing = px;
    return s;
}

AppTextStyle AppTextStyle::withLineHeight(qreal factor) const
{
    AppTextStyle s = *this;
    s.lineHeight = factor;
    return s;
}

AppTextStyle AppTextStyle::withColor(TextColorRole role) const
{
    AppTextStyle s = *this;
    s.color = role;
    return s;
}

}  // namespace talvine
