#pragma once

// One work photo of the worker's portfolio: the picture, 1.18 times as wide as high, covering
// the tile with rounded corners (the radius of the tile's ink), with a "View" badge at its lower
// right; a tap calls `open` (the gallery at this photo).

#include "shared/widgets/button/app_clickable.h"

#include <functional>

namespace talvine {

namespace imagecache {
class CachedNetworkImage;
}

class AppCountBadge;

class PortfolioPhotoTile : public AppClickable {
    Q_OBJECT
public:
    static constexpr qreal kCornerRadius = 14;

    PortfolioPhotoTile(const QString& address, std::function<void(QWidget*)> open, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return qRound(width / 1.18); }
    QSize sizeHint() const override { return {160, heightForWidth(160)}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    imagecache::CachedNetworkImage* m_image;
    AppCountBadge* m_badge;
};

}  // namespace talvine
