// The blur behind shadows and frosted glass: three box blurs along the rows, then three along the
// columns, each channel the integer mean of its window with transparent black beyond the edges.
// The reference below computes that definition pixel by pixel. The shadows' blur, which blurs the
// repeated middle of a box once, must give the very same pixels.

#include "shared/widgets/paint/box_shadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace talvine;

namespace {

// One box pass over the image as a grid of channel values, along x (or along y).
QImage referencePass(const QImage& source, int radius, bool alongColumns)
{
    QImage out(source.size(), source.format());
    const int w = source.width();
    const int h = source.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sums[4] = {0, 0, 0, 0};
            for (int d = -radius; d <= radius; ++d) {
                const int sx = alongColumns ? x : x + d;
                const int sy = alongColumns ? y + d : y;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                    continue;
                const QRgb p = source.pixel(sx, sy);
                sums[0] += qAlpha(p);
                sums[1] += qRed(p);
                sums[2] += qGreen(p);
                sums[3] += qBlue(p);
            }
            const int window = radius * 2 + 1;
            out.setPixel(x, y, qRgba(sums[1] / window, sums[2] / window, sums[3] / window, sums[0] / window));
        }
    }
    return out;
}

QImage referenceBlur(QImage image, qreal sigma)
{
    const int radius = std::max(1, int(std::round((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass)
        image = referencePass(image, radius, false);
    for (int pass = 0; pass < 3; ++pass)
        image = referencePass(image, radius, true);
    return image;
}

// A premultiplied image of random pixels (each colour at most its alpha).
QImage randomImage(QSize size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int a = random.bounded(256);
            image.setPixel(x, y, qRgba(random.bounded(a + 1), random.bounded(a + 1), random.bounded(a + 1), a));
        }
    }
    return image;
}

// A shadow's image as the shadows make it: a rounded box of `color` on transparent, `margin`
// around it, drawn at `scale`.
QImage boxImage(QSizeF box, qreal radius, int margin, QColor color, qreal scale)
{
    const QSizeF whole = box + QSizeF(margin * 2, margin * 2);
    QImage image(QSize(int(std::ceil(whole.width() * scale)), int(std::ceil(whole.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(margin, margin), box), radius, radius);
    p.fillPath(path, color);
    return image;
}

// `size` filled with one colour, then a block of random pixels at `noise`: equal rows and columns
// around it, broken where it lies.
QImage flatWithNoise(QSize size, QRect noise, quint32 seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(30, 40, 50, 120));
    QPainter(&image).drawImage(noise.topLeft(), randomImage(noise.size(), seed));
    return image;
}

void compareImages(const QImage& actual, const QImage& expected)
{
    QCOMPARE(actual.size(), expected.size());
    QCOMPARE(actual.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("at %1,%2: %3 instead of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(actual.pixel(x, y), 8, 16)
                                     .arg(expected.pixel(x, y), 8, 16)));
        }
    }
}

}  // namespace

class TestBlurImage : public QObject {
    Q_OBJECT
private slots:
    void matchesThreeBoxPassesEachWay_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("sigma");
        QTest::newRow("card shadow") << QSize(61, 37) << qreal(6.3);
        QTest::newRow("radius wider than the image") << QSize(5, 3) << qreal(9.0);
        QTest::newRow("one pixel wide") << QSize(1, 17) << qreal(2.0);
        QTest::newRow("smallest radius") << QSize(12, 12) << qreal(0.4);
        // Windows of up to 257 pixels sum their channels side by side; wider ones one by one.
        QTest::newRow("widest window summed side by side") << QSize(300, 9) << qreal(128.5);
        QTest::newRow("window wider than that") << QSize(9, 340) << qreal(160.0);
    }

    void matchesThreeBoxPassesEachWay()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, sigma);
        const QImage source = randomImage(size, quint32(size.width() * 131 + size.height()));
        QImage blurred = source;
        blurImage(blurred, sigma);
        QCOMPARE(blurred.size(), size);
        QCOMPARE(blurred.format(), QImage::Format_ARGB32_Premultiplied);
        const QImage expected = referenceBlur(source, sigma);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(QString::number(blurred.pixel(x, y), 16), QString::number(expected.pixel(x, y), 16));
    }

    void blursRepeatsOnceToTheSamePixels_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<qreal>("sigma");
        // The glass cards' two shadows (blur 24 spread -4 at half scale, blur 4 at full scale).
        QTest::newRow("wide card, soft shadow") << boxImage(QSizeF(560, 96), 12, 16, QColor(0, 0, 0, 46), 0.5) << 7.2;
        QTest::newRow("wide card, tight shadow") << boxImage(QSizeF(560, 96), 16, 4, QColor(0, 0, 0, 14), 1.0) << 2.8;
        QTest::newRow("tall panel, fractional size")
            << boxImage(QSizeF(61.5, 300.25), 20, 10, QColor(40, 20, 90, 200), 0.5) << 4.1;
        QTest::newRow("large square, repeats both ways")
            << boxImage(QSizeF(260, 260), 24, 12, QColor(10, 10, 10, 255), 1.0) << 3.0;
        QTest::newRow("pill, round ends") << boxImage(QSizeF(200, 40), 20, 8, QColor(0, 0, 0, 60), 1.0) << 2.0;
        // Radius 2: a run of equal columns is shortened from 6 * 2 + 3 on, after the noisy first.
        QTest::newRow("run one longer than kept") << flatWithNoise(QSize(16, 6), QRect(0, 0, 1, 6), 3) << 2.5;
        QTest::newRow("run as long as kept") << flatWithNoise(QSize(15, 6), QRect(0, 0, 1, 6), 4) << 2.5;
        QTest::newRow("repeats broken off centre") << flatWithNoise(QSize(90, 70), QRect(60, 9, 8, 5), 5) << 1.6;
        QTest::newRow("nothing repeats") << randomImage(QSize(40, 30), 6) << 2.0;
        QTest::newRow("one colour") << flatWithNoise(QSize(50, 40), QRect(), 7) << 3.0;
        QTest::newRow("one pixel wide") << flatWithNoise(QSize(1, 60), QRect(0, 20, 1, 2), 8) << 2.0;
        QTest::newRow("window wider than the lane sums")
            << flatWithNoise(QSize(700, 12), QRect(340, 3, 4, 4), 9) << 160.0;
    }

    void blursRepeatsOnceToTheSamePixels()
    {
        QFETCH(QImage, source);
        QFETCH(qreal, sigma);
        QImage blurred = source;
        blurRepeatingImage(blurred, sigma);
        compareImages(blurred, referenceBlur(source, sigma));
    }

    void keepsAnImageWithoutBlurAsItWas()
    {
        const QImage source = randomImage(QSize(9, 9), 7);
        QImage image = source;
        blurImage(image, 0);
        QCOMPARE(image, source);
        blurRepeatingImage(image, 0);
        QCOMPARE(image, source);
    }

    void spreadsAPointEvenly()
    {
        // A single opaque white pixel in the middle spreads into a symmetric patch.
        QImage image(QSize(21, 21), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setPixel(10, 10, qRgba(255, 255, 255, 255));
        blurImage(image, 1.5);
        QVERIFY(qAlpha(image.pixel(10, 10)) > 0);
        QCOMPARE(image.pixel(10 - 2, 10 + 1), image.pixel(10 + 2, 10 - 1));
        QCOMPARE(image.pixel(10 + 1, 10 + 2), image.pixel(10 - 1, 10 - 2));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }

    // Shadow images are cached; two shadows of one image size whose corners differ (a box with
    // more spread against a larger box with less) must each keep their own corner.
    void aCachedShadowKeepsItsOwnCorner()
    {
        const BoxShadow wide{QColor(0, 0, 0, 120), QPointF(), 8, 6};
        const BoxShadow narrow{QColor(0, 0, 0, 120), QPointF(), 8, 2};
        const QRectF small(20, 20, 100, 60);
        const QRectF large = small.adjusted(-4, -4, 4, 4);
        const auto paint = [](const QRectF& box, const BoxShadow& shadow) {
            QImage image(QSize(200, 140), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            paintBoxShadow(painter, box, 10, shadow);
            return image;
        };
        QPixmapCache::clear();
        const QImage fresh = paint(large, narrow);
        QPixmapCache::clear();
        paint(small, wide);
        QCOMPARE(paint(large, narrow), fresh);
    }
};

QTEST_MAIN(TestBlurImage)
#include "tst_blur_image.moc"
