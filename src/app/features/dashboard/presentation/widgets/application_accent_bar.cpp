/*
 * Paints a widget of fixed size as one antialiased rounded rectangle filled with a single colour
 * that can be changed.
 */
#include "features/dashboard/presentation/widgets/application_accent_bar.h"

#include <QPainter>

namespace talvine {

ApplicationAccentBar::ApplicationAccentBar(const QColor& color, const QSize& size, QWidget* parent)
    : QWidget(parent), m_color(color)
{
    setFixedSize(size);
}

void ApplicationAccentBar::setColor(const QColor& color)
{
    // Setting the same colour again skips the repaint.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ApplicationAccentBar::setBarSize(const QSize& size)
{
    setFixedSize(size);
}

void ApplicationAccentBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    // The radius is half the width, so a bar 4 wide and 40 tall gets fully rounded ends of radius
    // 2.
    const qreal radius = width() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

}  // namespace talvine
