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

// The radius of each of the three box blurs that approximate a Gaussian of this sigma.
int boxRadiusFor(qreal sigma)
{
    return std::max(1, int(std::round((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
}

// The four channels of a pixel side by side in 16-bit lanes (blue lowest), so that one addition
// sums all four. A lane holds the sum of up to 257 channel values.
inline quint64 lanes(QRgb p)
{
    const quint64 v = p;
    return (v & 0xff) | ((v & 0xff00) << 8) | ((v & 0xff0000) << 16) | ((v & 0xff000000) << 24);
}

constexpr quint32 kMaxLaneWindow = 257;

// The integer division of a lane's sum by the window, as a multiplication: floor(x * m / 2^32)
// equals floor(x / window) for every x up to 255 * window, as 255 * window^2 < 2^32.
class WindowDivider {
public:
    explicit WindowDivider(quint32 window) : m_multiplier((quint64(1) << 32) / window + 1) {}

    // The mean of each lane, packed as a pixel again.
    QRgb mean(quint64 sums) const
    {
        return quotient(sums & 0xffff) | (quotient((sums >> 16) & 0xffff) << 8)
            | (quotient((sums >> 32) & 0xffff) << 16) | (quotient(sums >> 48) << 24);
    }

private:
    quint32 quotient(quint64 sum) const { return quint32((sum * m_multiplier) >> 32); }

    quint64 m_multiplier;
};

// One box blur of `count` lines of `length` pixels each: pixel i of line l is at
// base[l * lineStep + i * pixelStep]. Each channel becomes the mean of the 2 * radius + 1 pixels
// around it, those beyond the ends counting as transparent black.
void boxBlurLines(QRgb* base, int length, int count, qsizetype lineStep, qsizetype pixelStep, int radius,
                  std::vector<QRgb>& line)
{
    const quint32 window = quint32(radius) * 2 + 1;
    line.resize(size_t(length));
    if (window <= kMaxLaneWindow) {
        const WindowDivider divider(window);
        for (int l = 0; l < count; ++l) {
            QRgb* out = base + l * lineStep;
            for (int i = 0; i < length; ++i)
                line[size_t(i)] = out[i * pixelStep];
            quint64 sums = 0;
            for (int x = 0; x <= std::min(radius, length - 1); ++x)
                sums += lanes(line[size_t(x)]);
            for (int x = 0; x < length; ++x) {
                out[x * pixelStep] = divider.mean(sums);
                if (x + radius + 1 < length)
                    sums += lanes(line[size_t(x + radius + 1)]);
                if (x - radius >= 0)
                    sums -= lanes(line[size_t(x - radius)]);
            }
        }
        return;
    }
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
void boxBlurColumns(QImage& image, int radius, std::vector<QRgb>& source, std::vector<quint64>& sums)
{
    const int w = image.width();
    const int h = image.height();
    const quint32 window = quint32(radius) * 2 + 1;
    source.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(image.constScanLine(y)), w, source.begin() + qsizetype(y) * w);
    if (window <= kMaxLaneWindow) {
        const WindowDivider divider(window);
        sums.assign(size_t(w), 0);
        const auto rowAt = [&](int y) { return source.data() + qsizetype(y) * w; };
        for (int y = 0; y <= std::min(radius, h - 1); ++y) {
            const QRgb* row = rowAt(y);
            for (int x = 0; x < w; ++x)
                sums[size_t(x)] += lanes(row[x]);
        }
        for (int y = 0; y < h; ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                out[x] = divider.mean(sums[size_t(x)]);
            if (y + radius + 1 < h) {
                const QRgb* row = rowAt(y + radius + 1);
                for (int x = 0; x < w; ++x)
                    sums[size_t(x)] += lanes(row[x]);
            }
            if (y - radius >= 0) {
                const QRgb* row = rowAt(y - radius);
                for (int x = 0; x < w; ++x)
                    sums[size_t(x)] -= lanes(row[x]);
            }
        }
        return;
    }
    // Four sums per column, alpha first.
    sums.assign(size_t(w) * 4, 0);
    const auto addRow = [&](int y, int sign) {
        const QRgb* row = source.data() + qsizetype(y) * w;
        quint64* s = sums.data();
        for (int x = 0; x < w; ++x, s += 4) {
            const QRgb p = row[x];
            s[0] += quint64(sign * qAlpha(p));
            s[1] += quint64(sign * qRed(p));
            s[2] += quint64(sign * qGreen(p));
            s[3] += quint64(sign * qBlue(p));
        }
    };
    for (int y = 0; y <= std::min(radius, h - 1); ++y)
        addRow(y, 1);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const quint64* s = sums.data();
        for (int x = 0; x < w; ++x, s += 4)
            out[x] = qRgba(int(s[1] / window), int(s[2] / window), int(s[3] / window), int(s[0] / window));
        if (y + radius + 1 < h)
            addRow(y + radius + 1, 1);
        if (y - radius >= 0)
            addRow(y - radius, -1);
    }
}

// A run of equal items in a line, shortened for a blur of three box passes of one radius: item
// `repeat` stands for itself and the `dropped` items after it, which are taken out; later items
// move down by `dropped`.
struct Shortening {
    int repeat = 0;
    int dropped = 0;

    // The item of the whole line that item `i` of the shortened one is.
    int wholeIndex(int i) const { return i <= repeat ? i : i + dropped; }
    // The item of the shortened line that shows item `i` of the whole one.
    int shortIndex(int i) const { return i <= repeat ? i : (i <= repeat + dropped ? repeat : i - dropped); }
};

// The shortening of the longest run of equal neighbours in `same` (same[i]: item i equals item
// i + 1), or none when that run is too short to gain anything.
Shortening shorteningFor(const std::vector<char>& same, int radius)
{
    int first = 0, length = 0;
    for (int i = 0; i < int(same.size());) {
        int j = i;
        while (j < int(same.size()) && same[size_t(j)])
            ++j;
        if (j - i > length) {
            first = i;
            length = j - i;
        }
        i = j + 1;
    }
    // `length` neighbours alike make a run of length + 1 equal items. Three passes reach
    // 3 * radius items either way: the run keeps that many on each side of the item it repeats,
    // so that every item the passes compute from the kept ones sees what it saw in the whole
    // line, and the items taken out all come out equal to the repeated one.
    const int keep = 6 * radius + 2;
    if (length + 1 <= keep)
        return {};
    return {first + 3 * radius, length + 1 - keep};
}

}  // namespace

void blurImage(QImage& image, qreal sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    // Three box blurs approximate a Gaussian of this sigma: three along the rows, then three
    // along the columns.
    const int radius = boxRadiusFor(sigma);
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    std::vector<QRgb> line;
    for (int pass = 0; pass < 3; ++pass)
        boxBlurLines(pixels, image.width(), image.height(), stride, 1, radius, line);
    std::vector<quint64> sums;
    for (int pass = 0; pass < 3; ++pass)
        boxBlurColumns(image, radius, line, sums);
}

void blurRepeatingImage(QImage& image, qreal sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    const int w = image.width();
    const int h = image.height();
    // Which columns and which rows equal their next neighbour.
    std::vector<char> sameColumn(size_t(w - 1), 1);
    std::vector<char> sameRow(size_t(h - 1), 0);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x + 1 < w; ++x)
            sameColumn[size_t(x)] &= char(row[x] == row[x + 1]);
        if (y + 1 < h) {
            const auto* next = reinterpret_cast<const QRgb*>(image.constScanLine(y + 1));
            sameRow[size_t(y)] = char(std::equal(row, row + w, next));
        }
    }
    const int radius = boxRadiusFor(sigma);
    const Shortening across = shorteningFor(sameColumn, radius);
    const Shortening down = shorteningFor(sameRow, radius);
    if (across.dropped == 0 && down.dropped == 0) {
        blurImage(image, sigma);
        return;
    }
    // Equal columns stay equal under the passes along the rows, away from the ends of their run,
    // and equal rows under the passes along the columns: the image without the dropped columns
    // and rows blurs to the same pixels, the repeated ones standing for those taken out.
    const int smallWidth = w - across.dropped;
    const int smallHeight = h - down.dropped;
    QImage small(smallWidth, smallHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < smallHeight; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(down.wholeIndex(y)));
        auto* to = reinterpret_cast<QRgb*>(small.scanLine(y));
        std::copy_n(from, across.repeat + 1, to);
        std::copy(from + across.repeat + 1 + across.dropped, from + w, to + across.repeat + 1);
    }
    blurImage(small, sigma);
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(small.constScanLine(down.shortIndex(y)));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::copy_n(from, across.repeat + 1, to);
        std::fill_n(to + across.repeat + 1, across.dropped, from[across.repeat]);
        std::copy(from + across.repeat + 1, from + smallWidth, to + across.repeat + 1 + across.dropped);
    }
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
    // The corner the image is drawn with: the box's, grown or shrunk by the spread.
    const qreal cornerRadius = std::max<qreal>(0, radius + shadow.spread);
    const QString key = QStringLiteral("talvine-shadow:%1x%2:%3:%4:%5:%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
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
            path.addRoundedRect(QRectF(margin, margin, shape.width(), shape.height()), cornerRadius, cornerRadius);
            p.fillPath(path, shadow.color);
        }
        blurRepeatingImage(image, sigma * scale);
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
