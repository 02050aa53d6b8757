/*
 * A full-width line of fixed height, drawn in the theme's thickness and colour and centred
 * vertically.
 */
#include "shared/widgets/layout/app_divider.h"

#include <QPainter>

namespace talvine {

AppDivider::AppDivider(const ThemedStyle<DividerStyle>& style, QWidget* parent) : QWidget(parent), m_style(style)
{
    // Both themes share one height.
    setFixedHeight(style.light.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

AppDivider::AppDivider(const DividerStyle& style, QWidget* parent)
    : AppDivider(ThemedStyle<DividerStyle>{style, style}, parent)
{}

void AppDivider::paintEvent(QPaintEvent*)
{
    const DividerStyle& s = m_style.of(this);
    QPainter painter(this);
    // Centred: a height of 9 and a thickness of 1 put the line at y 4.
    painter.fillRect(QRectF(0, (height() - s.thickness) / 2.0, width(), s.thickness), s.color);
}

}  // namespace talvine
