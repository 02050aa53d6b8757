/*
 * Paints a count in a pill whose look comes from a themed style. The widget sizes itself to the
 * pill plus room for the shadow on every side. pillSize and shadowRoom let a host place it with
 * its pill aligned. It resizes itself on label and palette changes instead of relying on a layout.
 */
#include "shared/widgets/status/app_count_badge.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace talvine {

AppCountBadge::AppCountBadge(const ThemedStyle<CountBadgeStyle>& style, QWidget* parent)
    : QWidget(parent), m_style(style)
{
    // Clicks and hover pass through to the widget under the badge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppCountBadge::setLabel(const QString& label)
{
    m_label = label;
    // The badge resizes itself here, because the host only moves it.
    resize(sizeHint());
    update();
}

QSize AppCountBadge::pillSize() const
{
    const CountBadgeStyle& s = style();
    const QFontMetrics metrics(s.text.font());
    // For example, with minSize 16 and side padding 4, a label 6 wide gives 14, raised to 16; a
    // label 20 wide gives 28.
    return {std::max(s.minSize, metrics.horizontalAdvance(m_label) + 2 * s.sidePadding),
            std::max(s.minSize, metrics.height() + 2 * s.verticalPadding)};
}

int AppCountBadge::shadowRoom() const
{
    const CountBadgeStyle& s = style();
    // Without a shadow there is no room, and the pill fills the widget.
    return s.shadow ? int(std::ceil(boxShadowExtent(*s.shadow))) : 0;
}

QSize AppCountBadge::sizeHint() const
{
    const int room = shadowRoom();
    return pillSize() + QSize(2 * room, 2 * room);
}

void AppCountBadge::paintEvent(QPaintEvent*)
{
    const CountBadgeStyle& s = style();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int room = shadowRoom();
    // The pill is offset by the room, so the shadow can spread on every side.
    const QRectF pill(QPointF(room, room), QSizeF(pillSize()));
    const qreal radius = pill.height() / 2.0;
    if (s.shadow)
        paintBoxShadow(painter, pill, radius, *s.shadow);
    if (s.borderWidth > 0) {
        // The stroke is inset by half its width, so the whole ring stays inside the pill's bounds.
        const qreal half = s.borderWidth / 2;
        const QRectF inner = pill.adjusted(half, half, -half, -half);
        painter.setPen(QPen(s.border, s.borderWidth));
        painter.setBrush(s.fill);
        painter.drawRoundedRect(inner, inner.height() / 2.0, inner.height() / 2.0);
    } else {
        QPainterPath shape;
        shape.addRoundedRect(pill, radius, radius);
        painter.fillPath(shape, s.fill);
    }
    painter.setFont(s.text.font());
    painter.setPen(s.foreground);
    painter.drawText(pill, Qt::AlignCenter, m_label);
}

void AppCountBadge::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The style may differ between themes, so the size is recomputed as well as the paint.
        resize(sizeHint());
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace talvine
