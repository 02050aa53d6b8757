/*
 * Picks an icon from the kind of a linked address and paints it on a fixed square: a rounded
 * rectangle filled with the theme's brand blue at 10% alpha, with the icon drawn in full blue over
 * it.
 */
#include "features/dashboard/presentation/widgets/company/kind_icon_tile.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/company/company_worker_portfolio.h"
#include "shared/widgets/paint/kit_color.h"

#include <QPainter>
#include <QPainterPath>

namespace talvine {

AppIcon kindIconOf(const QString& url)
{
    // Image is tested before PDF, so an address both helpers accept gets the image icon; one that
    // neither accepts falls back to the generic file icon.
    if (looksLikeImageUrl(url))
        return AppIcon::material(QStringLiteral("image"));
    if (looksLikePdfUrl(url))
        return AppIcon::material(QStringLiteral("description"));
    return AppIcon::material(QStringLiteral("insert_drive_file"));
}

KindIconTile::KindIconTile(const AppIcon& icon, int size, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_cornerRadius(cornerRadius)
{
    // The size is fixed in both directions, so a layout can never stretch the tile.
    setFixedSize(size, size);
}

void KindIconTile::paintEvent(QPaintEvent*)
{
    const QColor blue = AppTheme::of(this).brand.blue;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(box, withAlpha(blue, 0.10));
    m_icon.paint(painter, QRectF(rect()), 18, blue);
}

}  // namespace talvine
