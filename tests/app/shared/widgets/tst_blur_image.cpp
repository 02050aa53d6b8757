// The blur behind shadows and frosted glass: three box blurs along the rows, then three along the
// columns, each channel the integer mean of its window with transparent black beyond the edges.
// The reference below computes that definition pixel by pixel.

#include "shared/widgets/paint/box_shadow.h"

#include <QImage>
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

    void keepsAnImageWithoutBlurAsItWas()
    {
        const QImage source = randomImage(QSize(9, 9), 7);
        QImage image = source;
        blurImage(image, 0);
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
};

QTEST_MAIN(TestBlurImage)
#include "tst_blur_image.moc"
