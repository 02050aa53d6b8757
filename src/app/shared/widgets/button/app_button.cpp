/*
 * Implements the text button on top of AppButtonBase. Both sizeHint and paintContent measure the
 * label with the current pixel size and the style's label weight, reserve space for the optional
 * icon and, while loading, for the spinner, and add the style's padding. Painting centres the
 * icon, gap and label (or spinner) as one group inside the content rect and elides a label that is
 * too long. The label's pixel size comes from an explicit override or, failing that, from a table
 * by button size.
 */
#include "shared/widgets/button/app_button.h"

#include "shared/widgets/paint/circular_spinner.h"
#include "shared/widgets/paint/kit_font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace talvine {
namespace {

// The spinner is 18 px square with a 2 px stroke, and it replaces the label while loading.
constexpr int kSpinnerSize = 18;
constexpr qreal kSpinnerStroke = 2;

}  // namespace

AppButton::AppButton(const QString& label, AppButtonVariant variant, AppButtonSize size, QWidget* parent)
    : AppButtonBase(variant, size, parent)
{
    setText(label);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int AppButton::labelPixelSize(AppButtonSize size)
{
    switch (size) {
    case AppButtonSize::xs:
        return 12;
    case AppButtonSize::sm:
        return 13;
    case AppButtonSize::md:
        // md, and any value not listed, falls through to 14.
        break;
    }
    return 14;
}

void AppButton::setLabel(const QString& label)
{
    // An unchanged label returns early, which avoids a needless relayout.
    if (label == text())
        return;
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

void AppButton::setExpand(bool expand)
{
    m_expand = expand;
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

void AppButton::setForegroundOverride(const QColor& color)
{
    m_foregroundOverride = color;
    update();
}

void AppButton::setLabelPixelSize(std::optional<int> pixelSize)
{
    // A zero or negative size counts as no override, so the button size's default applies again.
    if (pixelSize && *pixelSize <= 0)
        pixelSize.reset();
    if (pixelSize == m_labelPixelSize)
        return;
    m_labelPixelSize = pixelSize;
    updateGeometry();
    update();
}

int AppButton::currentLabelPixelSize() const
{
    return m_labelPixelSize.value_or(labelPixelSize(size()));
}

QSize AppButton::sizeHint() const
{
    const AppButtonStyle style = currentStyle();
    const QFont font = kitFont(currentLabelPixelSize(), style.labelWeight);
    const QFontMetricsF metrics(font);
    // While loading, the width is at least the spinner's, so the button does not shrink below 18
    // when the label is shorter or empty.
    const qreal labelWidth = std::max<qreal>(metrics.horizontalAdvance(text()), isLoading() ? kSpinnerSize : 0);
    // The line height is 1.3 times the pixel size, rounded up: 14 gives 18.2, then 19. With md
    // padding of 13 above and below, that makes a 45-high button.
    const qreal lineHeight = std::ceil(currentLabelPixelSize() * 1.3);
    qreal contentWidth = labelWidth;
    qreal contentHeight = std::max<qreal>(lineHeight, kSpinnerSize * (isLoading() ? 1 : 0));
    if (!appIcon().isNull()) {
        const int iconPx = appIcon().pixelSize(style.iconSize);
        // The gap is added only when there is text to separate from the icon.
        contentWidth += iconPx + (text().isEmpty() ? 0 : style.gap);
        contentHeight = std::max<qreal>(contentHeight, iconPx);
    }
    return {int(std::ceil(contentWidth)) + style.padding.left() + style.padding.right(),
            int(std::ceil(contentHeight)) + style.padding.top() + style.padding.bottom()};
}

QSize AppButton::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    // An expanding button may shrink to 64 wide, or to its hint if that is smaller; a fixed button
    // keeps its full hint as its minimum.
    return m_expand ? QSize(std::min(hint.width(), 64), hint.height()) : hint;
}

void AppButton::paintContent(QPainter& painter, const QRectF& contentRect, const AppButtonStyle& style)
{
    const bool disabled = looksDisabled();
    QColor foreground = style.foregroundFor(disabled);
    // The override is ignored while the button looks disabled, so the disabled colour always
    // shows.
    if (m_foregroundOverride.isValid() && !disabled)
        foreground = m_foregroundOverride;
    const QFont font = kitFont(currentLabelPixelSize(), style.labelWeight);
    const QFontMetricsF metrics(font);
    const bool hasIcon = !appIcon().isNull();
    const int iconPx = hasIcon ? appIcon().pixelSize(style.iconSize) : 0;
    // The content in the middle: either the label or the spinner.
    const qreal middleWidth = isLoading() ? kSpinnerSize : metrics.horizontalAdvance(text());
    // There is a gap only between an icon and something after it, either the spinner or non-empty
    // text.
    const qreal gap = hasIcon && (isLoading() || !text().isEmpty()) ? style.gap : 0;
    const qreal total = iconPx + gap + middleWidth;
    // The group is centred as a whole. For example, icon 18, a gap of 8 and text 100 make 126;
    // centred on 116, the group starts at 53.
    qreal x = contentRect.center().x() - total / 2.0;
    const qreal cy = contentRect.center().y();
    if (hasIcon) {
        appIcon().paint(painter, QRectF(x, cy - iconPx / 2.0, iconPx, iconPx), iconPx, foreground);
        x += iconPx + gap;
    }
    if (isLoading()) {
        // The spinner takes the variant's normal foreground, not the disabled one.
        QColor spinnerColour = m_foregroundOverride.isValid() ? m_foregroundOverride : style.foreground;
        CircularSpinner::paint(painter, QRectF(x, cy - kSpinnerSize / 2.0, kSpinnerSize, kSpinnerSize), kSpinnerStroke,
                               spinnerColour);
        // Returning here means the label is never drawn while loading.
        return;
    }
    painter.setFont(font);
    painter.setPen(foreground);
    // The label is elided to the width left between x and the content's right edge, so a long
    // label ends in an ellipsis instead of running into the padding.
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, contentRect.right() - x + 1);
    painter.drawText(QRectF(x, contentRect.top(), contentRect.right() - x + 1, contentRect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace talvine
