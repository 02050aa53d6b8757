#include "shared/widgets/paint/box_shadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <cmath>
#include <vector>

namespace talvine {
namespace {

// Blur radius to Gaussian sigma, the rule of the toolkit.
qreal sigmaFor(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

void boxBlurHorizontal(QImage& image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<quint32> row(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        quint32 sum[4] = {0, 0, 0, 0};
        const int window = radius * 2 + 1;
        auto at = [&](int x, int c) -> quint32 {
            if (x < 0 || x >= w)
                return 0;
            const QRgb p = line[x];
            switch (c) {
            case 0:
                return qAlpha(p);
            case 1:
                return qRed(p);
            case 2:
                return qGreen(p);
            default:
                return qBlue(p);
            }
        };
        for (int x = -radius; x <= radius; ++x)
            for (int c = 0; c < 4; ++c)
                sum[c] += at(x, c);
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c)
                row[size_t(x) * 4 + c] = sum[c] / window;
            for (int c = 0; c < 4; ++c) {
                sum[c] += at(x + radius + 1, c);
                sum[c] -= at(x - radius, c);
            }
        }
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(int(row[size_t(x) * 4 + 1]), int(row[size_t(x) * 4 + 2]), int(row[size_t(x) * 4 + 3]),
                            int(row[size_t(x) * 4]));
    }
}

QImage transposed(const QImage& image)
{
    return image.transformed(QTransform(0, 1, 1, 0, 0, 0));
}

}  // namespace

void blurImage(QImage& image, qreal sigma)
{
    if (sigma <= 0)
        return;
    // Three box blurs approximate a Gaussian of this sigma.
    const int radius = std::max(1, int(std::round((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass)
        boxBlurHorizontal(image, radius);
    image = transposed(image);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurHorizontal(image, radius);
    image = transposed(image);
}

qreal boxShadowExtent(const BoxShadow& shadow)
{
    return std::max<qreal>(0, shadow.spread) + std::ceil(sigmaFor(shadow.blurRadius) * 3)
        + std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y()));
}

void paintBoxShadow(QPainter& painter, const QRectF& box, qreal radius, const BoxShadow& shadow)
{
    if (shadow.color.alpha() == 0 || box.isEmpty())
        return;
    const qreal sigma = sigmaFor(shadow.blurRadius);
    const QRectF shape = box.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
    if (shape.width() <= 0 || shape.height() <= 0)
        return;
    const int margin = int(std::ceil(sigma * 3)) + 1;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size(int(std::ceil(shape.width())) + margin * 2, int(std::ceil(shape.height())) + margin * 2);
    const QString key = QStringLiteral("talvine-shadow:%1x%2:%3:%4:%5:%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(radius + std::min<qreal>(0, shadow.spread))
                            .arg(sigma)
                            .arg(shadow.color.rgba())
                            .arg(dpr);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // Blur at a reduced scale: the result is smooth, and large cards stay cheap.
        const qreal scale = sigma > 6 ? 0.5 : 1.0;
        QImage image(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            QPainterPath path;
            const qreal r = std::max<qreal>(0, radius + shadow.spread);
            path.addRoundedRect(QRectF(margin, margin, shape.width(), shape.height()), r, r);
            p.fillPath(path, shadow.color);
        }
        blurImage(image, sigma * scale);
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    const QRectF target(shape.x() - margin + shadow.offset.x(), shape.y() - margin + shadow.offset.y(), size.width(),
                        size.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

}  // namespace talvine
