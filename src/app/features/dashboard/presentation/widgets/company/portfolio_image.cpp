/*
 * Builds the cached network image used for every portfolio picture: it covers its box, clips to
 * the given corner radius and, on a failed load, swaps to a painted failure face that shares the
 * same radius. The address first goes through openableAddress, and one it rejects is set as an
 * empty QUrl instead of the raw text.
 */
#include "features/dashboard/presentation/widgets/company/portfolio_image.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"
#include "shared/widgets/paint/app_icon.h"

#include <QPainter>

namespace talvine {

namespace {

// The error face of a portfolio picture: a document icon on the surface colour.
class ImageFailure : public QWidget {
public:
    explicit ImageFailure(qreal cornerRadius) : m_cornerRadius(cornerRadius) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::of(this).colorScheme.surface);
        // The failure face paints its own rounded surface at the picture's radius, so the tile
        // keeps one outline whether the picture loaded or not.
        painter.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        // The icon is painted inside the whole widget rect at the style's fixed failure size, in
        // the theme's muted icon colour.
        AppIcon::material(QStringLiteral("description"))
            .paint(painter, QRectF(rect()), portfolioStyle().failureIconSize, AppTheme::mutedIconColorOf(this));
    }

private:
    qreal m_cornerRadius;
};

}  // namespace

imagecache::CachedNetworkImage* portfolioImage(const QString& address, qreal cornerRadius)
{
    using imagecache::CachedNetworkImage;
    auto* image = new CachedNetworkImage;
    image->setFit(CachedNetworkImage::Fit::Cover);
    image->setCornerRadius(cornerRadius);
    // Each picture gets its own failure face, built with the same radius as the image.
    image->setErrorView(new ImageFailure(cornerRadius));
    const std::optional<QUrl> url = openableAddress(address);
    // An address that openableAddress rejects yields an empty QUrl rather than the unchecked text.
    image->setSource(url ? *url : QUrl());
    return image;
}

}  // namespace talvine
