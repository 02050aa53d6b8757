#include "shared/widgets/paint/box_shadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <vector>

namespace talvine {
namespace {

// Blur radius to Gaussian sigma, the rule of the toolkit.
qreal sigmaFor(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

// One box blur of `count` lines of `length` pixels each: pixel i of line l is at
// base[l * lineStep + i * pixelStep]. Each channel becomes the mean of the 2 * radius + 1 pixels
// around it, those beyond the ends counting as transparent black.
void boxBlurLines(QRgb* base, int length, int count, qsizetype lineStep, qsizetype pixelStep, int radius,
                  std::vector<QRgb>& line)
{
    const quint32 window = quint32(radius) * 2 + 1;
    line.resize(size_t(length));
    for (int l = 0; l < count; ++l) {
        QRgb* out = base + l * lineStep;
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = out[i * pixelStep];
        quint32 a = 0, r = 0, g = 0, b = 0;
        const auto add = [&](QRgb p) {
            a += qAlpha(p);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        };
        const auto take = [&](QRgb p) {
            a -= qAlpha(p);
            r -= qRed(p);
            g -= qGreen(p);
            b -= qBlue(p);
        };
        for (int x = 0; x <= std::min(radius, length - 1); ++x)
            add(line[size_t(x)]);
        for (int x = 0; x < length; ++x) {
            out[x * pixelStep] = qRgba(int(r / window), int(g / window), int(b / window), int(a / window));
            if (x + radius + 1 < length)
                add(line[size_t(x + radius + 1)]);
            if (x - radius >= 0)
                take(line[size_t(x - radius)]);
        }
    }
}

// One box blur down the columns of the image, a row at a time (rows are contiguous, columns are
// not): the same means as boxBlurLines along each column. `source` holds a copy of the rows.
void boxBlurColumns(QImage& image, int radius, std::vector<QRgb>& source, std::vector<quint32>& sums)
{
    const int w = image.width();
    const int h = image.height();
    const quint32 window = quint32(radius) * 2 + 1;
    source.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(image.constScanLine(y)), w, source.begin() + qsizetype(y) * w);
    sums.assign(size_t(w) * 4, 0);
    const auto addRow = [&](int y, int sign) {
        const QRgb* row = source.data() + qsizetype(y) * w;
        quint32* s = sums.data();
        for (int x = 0; x < w; ++x, s += 4) {
            const QRgb p = row[x];
            s[0] += quint32(sign * qAlpha(p));
            s[1] += quint32(sign * qRed(p));
            s[2] += quint32(sign * qGreen(p));
            s[3] += quint32(sign * qBlue(p));
        }
    };
    for (int y = 0; y <= std::min(radius, h - 1); ++y)
        addRow(y, 1);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const quint32* s = sums.data();
        for (int x = 0; x < w; ++x, s += 4)
            out[x] = qRgba(int(s[1] / window), int(s[2] / window), int(s[3] / window), int(s[0] / window));
        if (y + radius + 1 < h)
            addRow(y + radius + 1, 1);
        if (y - radius >= 0)
            addRow(y - radius, -1);
    }
}

}  // namespace

void blurImage(QImage& image, qreal sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    // Three box blurs approximate a Gaussian of this sigma: three along the rows, then three
    // along the columns.
    const int radius = std::max(1, int(std::round((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::vector<QRgb> line;
    for (int pass = 0; pass < 3; ++pass)
        boxBlurLines(pixels, image.width(), image.height(), stride, 1, radius, line);
    std::vector<quint32> sums;
    for (int pass = 0; pass < 3; ++pass)
        boxBlurColumns(image, radius, line, sums);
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
