/*
 * Shows one AppIcon in a fixed square widget. The setters store the icon, size or colour and
 * repaint. paintEvent asks AppIcon::paint for the icon's own size, or else the widget's. A colour
 * function, when set, wins over the fixed colour and is asked at every paint.
 */
#include "shared/widgets/paint/app_icon_view.h"

#include <QEvent>
#include <QPainter>

namespace talvine {

AppIconView::AppIconView(const AppIcon& icon, int size, const QColor& color, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_color(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size, size);
}

void AppIconView::setIconSize(int size)
{
    if (size == m_size)
        return;
    m_size = size;
    setFixedSize(size, size);
    update();
}

void AppIconView::setIcon(const AppIcon& icon)
{
    m_icon = icon;
    update();
}

void AppIconView::setColor(const QColor& color)
{
    // Dropped first because color() prefers the function, which would otherwise hide this colour.
    m_colorFunction = nullptr;
    m_color = color;
    update();
}

void AppIconView::setColorFunction(std::function<QColor(const QWidget*)> function)
{
    m_colorFunction = std::move(function);
    update();
}

QColor AppIconView::color() const
{
    return m_colorFunction ? m_colorFunction(this) : m_color;
}

void AppIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_icon.paint(painter, QRectF(rect()), m_icon.pixelSize(m_size), color());
}

void AppIconView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace talvine
