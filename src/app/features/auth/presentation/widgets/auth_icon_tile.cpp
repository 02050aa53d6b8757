#include "features/auth/presentation/widgets/auth_icon_tile.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/paint/kit_color.h"

#include <QPainter>
#include <QPainterPath>

namespace talvine {

AuthIconTile::AuthIconTile(int size, int iconSize, const AppIcon& icon, QWidget* parent)
    : QWidget(parent), m_iconSize(iconSize), m_icon(icon)
{
    setFixedSize(size, size);
}

void AuthIconTile::paintEvent(QPaintEvent*)
{
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(path, withAlpha(s.primaryContainer, s.brightness == Brightness::dark ? 0.18 : 0.78));
    m_icon.paint(painter, QRectF(rect()), m_iconSize, s.primary);
}

}  // namespace talvine
