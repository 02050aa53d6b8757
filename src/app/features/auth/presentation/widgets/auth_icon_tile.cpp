/*
 * Paints an icon over a tinted tile, taking the look from a themed style resolved at each paint.
 * The tile is a filled disc when the style is round, else a square with corners of the style's
 * radius.
 */
#include "features/auth/presentation/widgets/auth_icon_tile.h"

#include <QPainter>
#include <QPainterPath>

namespace talvine {

// Only a reference to the style is kept. The styles in auth_style.cpp are function statics, so
// they outlive any tile.
AuthIconTile::AuthIconTile(const ThemedStyle<AuthIconTileStyle>& style, const AppIcon& icon, QWidget* parent)
    : QWidget(parent), m_style(style), m_icon(icon)
{
    // Both themes share one size.
    setFixedSize(style.light.size, style.light.size);
}

void AuthIconTile::paintEvent(QPaintEvent*)
{
    const AuthIconTileStyle& s = m_style.of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (s.round) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(s.fill);
        painter.drawEllipse(QRectF(rect()));
    } else {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), s.radius, s.radius);
        painter.fillPath(path, s.fill);
    }
    // The icon is painted within the whole tile rectangle at the style's icon size and colour.
    m_icon.paint(painter, QRectF(rect()), s.iconSize, s.icon);
}

}  // namespace talvine
