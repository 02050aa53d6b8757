#include "features/dashboard/presentation/widgets/company/portfolio_photo_tile.h"

#include "features/dashboard/presentation/widgets/company/portfolio_image.h"
#include "shared/widgets/paint/kit_font.h"

#include <QPainter>
#include <QPainterPath>

namespace talvine {

namespace {

// The "View" badge of a work photo: white text on black at 48%.
class ViewBadge : public QWidget {
public:
    ViewBadge() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QSize sizeHint() const override
    {
        return {QFontMetrics(kitFont(11, 700)).horizontalAdvance(QStringLiteral("View")) + 16, 20};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(box, QColor(0, 0, 0, qRound(0.48 * 255)));
        painter.setFont(kitFont(11, 700));
        painter.setPen(Qt::white);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, QStringLiteral("View"));
    }
};

}  // namespace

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
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge = new ViewBadge;
    m_badge->setParent(this);
    connect(this, &AppClickable::clicked, this, [this, open = std::move(open)] { open(this); });
}

void PortfolioPhotoTile::resizeEvent(QResizeEvent*)
{
    m_image->setGeometry(rect());
    const QSize badge = m_badge->sizeHint();
    m_badge->setGeometry(width() - badge.width() - 8, height() - badge.height() - 8, badge.width(), badge.height());
    m_badge->raise();
}

}  // namespace talvine
