/*
 * A tappable tile that stacks a portfolio picture under a "View" badge: the constructor builds
 * both children and wires the tap to the caller's `open` callback with the tile as its context
 * widget, and resizeEvent lays them out.
 */
#include "features/dashboard/presentation/widgets/company/portfolio_photo_tile.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "features/dashboard/presentation/widgets/company/portfolio_image.h"
#include "shared/widgets/status/app_count_badge.h"

namespace talvine {

PortfolioPhotoTile::PortfolioPhotoTile(const QString& address, std::function<void(QWidget*)> open, QWidget* parent)
    : AppClickable(parent)
{
    setObjectName(QStringLiteral("portfolioPhotoTile"));
    setInkRadius(kCornerRadius);
    setAccessibleName(QStringLiteral("Work photo"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_image = portfolioImage(address, kCornerRadius);
    m_image->setParent(this);
    // The picture lets mouse events through, so presses reach the tile's own click handling and
    // ink.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge = new AppCountBadge(portfolioViewBadgeStyle(), this);
    m_badge->setLabel(QStringLiteral("View"));
    // The callback is moved into the lambda; passing the tile gives it the widget to open the
    // gallery from.
    connect(this, &AppClickable::clicked, this, [this, open = std::move(open)] { open(this); });
}

void PortfolioPhotoTile::resizeEvent(QResizeEvent*)
{
    const int inset = portfolioStyle().badgeInset;
    const QSize badge = m_badge->sizeHint();
    m_image->setGeometry(rect());
    // The badge sits at its size hint, inset from the lower right corner; for a 160×136 tile, a
    // 40×20 badge and an inset of 8, it lands at (112, 108).
    m_badge->setGeometry(width() - badge.width() - inset, height() - badge.height() - inset, badge.width(),
                         badge.height());
    // Raising keeps the badge drawn above the picture.
    m_badge->raise();
}

}  // namespace talvine
