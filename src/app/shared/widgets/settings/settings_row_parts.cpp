/*
 * Holds the shared pieces of settings rows: icon and label factories, plus a text-only button. The
 * label keeps a fixed column width and reports height-for-width, so long text wraps taller rather
 * than wider.
 */
#include "shared/widgets/settings/settings_row_parts.h"

#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QPainter>

#include <cmath>

namespace talvine {
namespace settings_parts {

AppIconView* rowIcon(const AppIcon& icon, int size, const QColor& color)
{
    return new AppIconView(icon, size, color);
}

AppText* rowLabel(const QString& text, const QColor& color)
{
    auto* label = new AppText(text, TextRole::label);
    label->setColor(color);
    // A fixed width lines up the value column across every row built with this label.
    label->setFixedWidth(kLabelColumnWidth);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Height-for-width lets layouts ask how tall the wrapped label is at 104 pixels.
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

}  // namespace settings_parts

SettingsLinkText::SettingsLinkText(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QAbstractButton(parent), m_font(font), m_color(color)
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // Tab focus puts the link in keyboard order, while a mouse click does not focus it.
    setFocusPolicy(Qt::TabFocus);
}

QSize SettingsLinkText::sizeHint() const
{
    const QFontMetricsF fm(m_font);
    // The fractional text advance is rounded up, then one pixel is added as slack, so the
    // right-aligned text is not clipped.
    return {int(std::ceil(fm.horizontalAdvance(text()))) + 1, int(std::ceil(fm.height()))};
}

void SettingsLinkText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    QColor c = m_color;
    // When pressed, the link drops to 60% of its alpha: an opaque colour paints at 0.6.
    if (isDown())
        c.setAlphaF(c.alphaF() * 0.6);
    p.setPen(c);
    p.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

}  // namespace talvine
