/*
 * Tests the network image widget against a local test server: where it places a picture for each
 * fit and alignment, its placeholder, error and ready states, corner clipping, retry, refusal of
 * non-web addresses, and how decoded pictures are sized to the view and shared through the
 * process-wide memory cache. Before each test function, init makes a fresh server and a cache
 * manager whose key carries the test function's name, and it empties the memory cache, so hit
 * counts and cache counts start from zero. main runs everything at a scale factor of 2, and the
 * size checks depend on that.
 */
#include "huge_picture.h"
#include "image_test_server.h"

#include "fake_plugins.h"
#include "imagecache/cached_image_loader.h"
#include "imagecache/cached_network_image.h"
#include "imagecache/image_memory_cache.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

using namespace talvine::imagecache;
using talvine::testing::FakeSqlite;
using talvine::testing::ImageTestServer;

class TestCachedNetworkImage : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so every test function's files go under one temporary
    // directory; the per-function cache keys keep them apart.
    QTemporaryDir m_dir;
    // Handed by pointer to every CacheManager built in init, and it outlives each of them.
    FakeSqlite m_sqlite;
    // Replaced in init before every test function, which destroys the previous server and its hit
    // counts.
    std::unique_ptr<ImageTestServer> m_server;
    std::unique_ptr<CacheManager> m_cache;

private slots:
    void init()
    {
        m_server = std::make_unique<ImageTestServer>();
        CacheConfig config;
        // For showsPlaceholderThenImage the key is widget_cache_showsPlaceholderThenImage, so no
        // test function finds pictures another one stored; the rows of a data-driven test share
        // one key.
        config.key = QStringLiteral("widget_cache_%1").arg(QTest::currentTestFunction());
        config.baseDirectory = m_dir.path();
        m_cache = std::make_unique<CacheManager>(config, &m_sqlite);
        // The memory cache is a singleton that outlives each test, so without this step a picture
        // decoded earlier could answer a later load and break the hit and count checks.
        ImageMemoryCache::instance().clear();
    }

    void targetRectForFitAndAlignment_data()
    {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<int>("fit");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QRectF>("expected");
        // The fit travels through an int column and is cast back in the test.
        const int contain = int(CachedNetworkImage::Fit::Contain);
        const int cover = int(CachedNetworkImage::Fit::Cover);
        // Bounds are always 100 x 50.
        QTest::newRow("contain wide") << QSizeF(200, 50) << contain << int(Qt::AlignCenter) << QRectF(0, 12.5, 100, 25);
        QTest::newRow("contain tall") << QSizeF(10, 50) << contain << int(Qt::AlignCenter) << QRectF(45, 0, 10, 50);
        QTest::newRow("cover tall, top") << QSizeF(50, 100) << cover << int(Qt::AlignTop | Qt::AlignHCenter)
                                         << QRectF(0, 0, 100, 200);
        QTest::newRow("cover tall, centre")
            << QSizeF(50, 100) << cover << int(Qt::AlignCenter) << QRectF(0, -75, 100, 200);
        QTest::newRow("cover wide, left")
            << QSizeF(400, 100) << cover << int(Qt::AlignLeft | Qt::AlignVCenter) << QRectF(0, 0, 200, 50);
        // An empty image size yields an empty rectangle, whatever the fit.
        QTest::newRow("empty image") << QSizeF() << cover << int(Qt::AlignCenter) << QRectF();
    }

    void targetRectForFitAndAlignment()
    {
        QFETCH(QSizeF, image);
        QFETCH(int, fit);
        QFETCH(int, alignment);
        QFETCH(QRectF, expected);
        QCOMPARE(CachedNetworkImage::targetRect(image, QRectF(0, 0, 100, 50), CachedNetworkImage::Fit(fit),
                                                Qt::Alignment(alignment)),
                 expected);
    }

    void showsPlaceholderThenImage()
    {
        CachedNetworkImage view;
        view.resize(40, 40);
        auto* placeholder = new QLabel(QStringLiteral("loading"));
        view.setPlaceholder(placeholder);
        view.show();
        QSignalSpy loaded(&view, &CachedNetworkImage::loaded);
        view.setSource(m_server->url(QStringLiteral("red.png")), {}, m_cache.get());
        // The state is already Loading when setSource returns, before any reply arrives.
        QCOMPARE(view.state(), CachedNetworkImage::State::Loading);
        QVERIFY(placeholder->isVisible());
        // The placeholder is laid over the whole view.
        QCOMPARE(placeholder->geometry(), view.rect());
        QVERIFY(loaded.wait());
        QCOMPARE(view.state(), CachedNetworkImage::State::Ready);
        QVERIFY(!placeholder->isVisible());
        const QImage shot = view.grab().toImage();
        // The centre pixel of the grabbed widget must carry the colour the server serves for
        // red.png.
        QCOMPARE(shot.pixelColor(20, 20), ImageTestServer::colorFor(QStringLiteral("red.png")));

        // A second view of the same picture and size is ready at once, from memory.
        CachedNetworkImage other;
        other.resize(40, 40);
        other.setSource(m_server->url(QStringLiteral("red.png")), {}, m_cache.get());
        // Ready as soon as setSource returns, and the server saw only the first request.
        QCOMPARE(other.state(), CachedNetworkImage::State::Ready);
        QCOMPARE(m_server->hits(QStringLiteral("red.png")), 1);
    }

    // A round or rounded view leaves its corners unpainted; a square one paints them.
    void clipsTheCorners_data()
    {
        QTest::addColumn<bool>("circular");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<bool>("cornerEmpty");
        QTest::addColumn<bool>("edgeMiddlePainted");
        QTest::newRow("square") << false << 0.0 << false << true;
        QTest::newRow("circular") << true << 0.0 << true << true;
        QTest::newRow("rounded corners") << false << 10.0 << true << true;
    }
    void clipsTheCorners()
    {
        QFETCH(bool, circular);
        QFETCH(qreal, radius);
        QFETCH(bool, cornerEmpty);
        QFETCH(bool, edgeMiddlePainted);
        CachedNetworkImage view;
        view.resize(40, 40);
        view.setCircular(circular);
        view.setCornerRadius(radius);
        QSignalSpy loaded(&view, &CachedNetworkImage::loaded);
        view.setSource(m_server->url(QStringLiteral("round.png")), {}, m_cache.get());
        QVERIFY(loaded.wait());
        // The target starts fully transparent, and render is given only DrawChildren, with no
        // window background, so a pixel gains alpha only where the widget paints.
        QImage shot(40, 40, QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        view.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        // With a 40 x 40 view, (1, 1) lies 26.9 from the circle's centre at (20, 20), beyond its
        // radius of 20, and 12.7 from the 10-radius arc centred at (10, 10). The top-edge point
        // (20, 1) is 19 from the centre, so it is painted in both clipped cases.
        QCOMPARE(shot.pixelColor(1, 1).alpha() == 0, cornerEmpty);
        QCOMPARE(shot.pixelColor(20, 1).alpha() == 255, edgeMiddlePainted);
        QCOMPARE(shot.pixelColor(20, 20), ImageTestServer::colorFor(QStringLiteral("round.png")));
    }

    void errorStateAndRetry()
    {
        CachedNetworkImage view;
        view.resize(40, 40);
        auto* placeholder = new QLabel(QStringLiteral("fallback"));
        auto* errorView = new QLabel(QStringLiteral("error"));
        view.setPlaceholder(placeholder);
        view.setErrorView(errorView);
        view.show();
        // The server answers 503 for this file until the status is cleared.
        m_server->setStatus(QStringLiteral("late.png"), 503);
        QSignalSpy failed(&view, &CachedNetworkImage::failed);
        // An explicit cache key is given here in place of the empty one the other tests pass.
        view.setSource(m_server->url(QStringLiteral("late.png")), QStringLiteral("late-key"), m_cache.get());
        QVERIFY(failed.wait());
        QCOMPARE(view.state(), CachedNetworkImage::State::Failed);
        // The error text carries the HTTP status code.
        QVERIFY(view.errorText().contains(QStringLiteral("503")));
        QVERIFY(errorView->isVisible());
        QVERIFY(!placeholder->isVisible());

        m_server->clearStatus(QStringLiteral("late.png"));
        QSignalSpy loaded(&view, &CachedNetworkImage::loaded);
        view.retry();
        // Retry hides the error view at once, before the new reply.
        QVERIFY(!errorView->isVisible());
        QVERIFY(loaded.wait());
        QCOMPARE(view.state(), CachedNetworkImage::State::Ready);
        // Two requests: the failed reply was not served from a cache, so the retry went back to
        // the server.
        QCOMPARE(m_server->hits(QStringLiteral("late.png")), 2);
    }

    void refusedAddressFailsWithoutRequest()
    {
        CachedNetworkImage view;
        QSignalSpy failed(&view, &CachedNetworkImage::failed);
        // A file address is refused before anything is sent.
        view.setSource(QUrl(QStringLiteral("file:///etc/hosts")), {}, m_cache.get());
        QCOMPARE(failed.count(), 1);  // at once, without waiting for anything
        QCOMPARE(view.state(), CachedNetworkImage::State::Failed);
        QVERIFY(view.errorText().startsWith(QStringLiteral("Only http and https addresses")));
        // The server saw no request at all.
        QCOMPARE(m_server->totalHits(), 0);
    }

    void laterSourceWins()
    {
        CachedNetworkImage view;
        view.resize(10, 10);
        QSignalSpy loaded(&view, &CachedNetworkImage::loaded);
        view.setSource(m_server->url(QStringLiteral("first.png")), {}, m_cache.get());
        // The second source is set before the first load can finish.
        view.setSource(m_server->url(QStringLiteral("second.png")), {}, m_cache.get());
        QVERIFY(loaded.wait());
        // The first load still finishes (into the memory cache) but never reaches the view.
        QTRY_VERIFY(
            CachedImageLoader::peek(*m_cache, m_server->url(QStringLiteral("first.png")), {}, view.decodeOptions())
                .has_value());
        // Gives any queued delivery from the first load a chance to run before the signal count is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(view.image().pixelColor(0, 0), ImageTestServer::colorFor(QStringLiteral("second.png")));
    }

    void hugePictureIsHeldAtTheViewsSize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("view");
        QTest::addColumn<bool>("cover");
        QTest::newRow("5600 square avatar of 48") << QSize(5600, 5600) << QSize(48, 48) << true;
        QTest::newRow("5600 square in a photo tile") << QSize(5600, 5600) << QSize(160, 120) << true;
        QTest::newRow("wide photo inside a box") << QSize(5600, 3000) << QSize(200, 200) << false;
    }

    void hugePictureIsHeldAtTheViewsSize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, view);
        QFETCH(bool, cover);
        // For the row "5600 square avatar of 48" this gives huge-5600-square-avatar-of-48.png, so
        // each row serves its own body.
        const QString name
            = QStringLiteral("huge-%1.png").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        m_server->setBody(name, talvine::testing::hugePicture(picture));
        CachedNetworkImage image;
        image.setFit(cover ? CachedNetworkImage::Fit::Cover : CachedNetworkImage::Fit::Contain);
        image.resize(view);
        image.show();
        QSignalSpy loaded(&image, &CachedNetworkImage::loaded);
        image.setSource(m_server->url(name), {}, m_cache.get());
        // The long timeout allows for fetching and decoding a picture of tens of millions of
        // pixels.
        QVERIFY(loaded.wait(20000));
        const qreal ratio = image.devicePixelRatioF();
        // With a ratio of 2, a 48 x 48 view needs 96 x 96 device pixels; qCeil rounds fractional
        // ratios up.
        const QSize shown(qCeil(view.width() * ratio), qCeil(view.height() * ratio));
        const QSize held = image.image().size();
        // Decoded for the view at its pixel ratio: it fills the view, and covers it along its
        // shorter side only, never more.
        const QSize expected = picture.scaled(shown, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
        // 5600 square in a 320 x 240 tile, covered, gives 320 x 320; 5600 x 3000 contained in 400
        // x 400 gives 400 x 214, since QSize::scaled truncates 400 * 3000 / 5600.
        QCOMPARE(held, expected);
        // Only a square picture in a square view can be held at exactly the shown size, so only
        // then is the bound checked on both sides.
        if (picture.width() == picture.height() && view.width() == view.height())
            QVERIFY(held.width() <= shown.width() && held.height() <= shown.height());
        // What memory holds is that picture and nothing bigger.
        QCOMPARE(ImageMemoryCache::instance().count(), 1);
        // Four bytes per pixel plus 1024 of slack; for 96 x 96 that is 36864 + 1024 = 37888 bytes.
        QVERIFY(ImageMemoryCache::instance().totalBytes() <= qint64(held.width()) * held.height() * 4 + 1024);
    }

    void pictureOverTheBudgetLeavesThePlaceholder()
    {
        // 64 million pixels: more than any view is given.
        m_server->setBody(QStringLiteral("vast.png"), talvine::testing::hugePicture(QSize(8000, 8000)));
        CachedNetworkImage image;
        image.resize(48, 48);
        auto* placeholder = new QLabel(QStringLiteral("initial"));
        image.setPlaceholder(placeholder);
        image.show();
        QSignalSpy failed(&image, &CachedNetworkImage::failed);
        image.setSource(m_server->url(QStringLiteral("vast.png")), {}, m_cache.get());
        // The oversized picture is expected to end in failure rather than a decoded image.
        QVERIFY(failed.wait(20000));
        QCOMPARE(image.state(), CachedNetworkImage::State::Failed);
        QVERIFY(image.image().isNull());
        // No error view was set, so the placeholder stays up after the failure.
        QVERIFY(placeholder->isVisible());
        // Nothing was stored in memory for the refused picture.
        QCOMPARE(ImageMemoryCache::instance().count(), 0);
    }

    void viewsAskingAtOnceShareOneLoad()
    {
        m_server->setBody(QStringLiteral("twice.png"), talvine::testing::hugePicture(QSize(2000, 2000)));
        CachedNetworkImage a;
        CachedNetworkImage b;
        for (CachedNetworkImage* v : {&a, &b}) {
            v->resize(48, 48);
            v->show();
        }
        QSignalSpy aLoaded(&a, &CachedNetworkImage::loaded);
        QSignalSpy bLoaded(&b, &CachedNetworkImage::loaded);
        a.setSource(m_server->url(QStringLiteral("twice.png")), {}, m_cache.get());
        b.setSource(m_server->url(QStringLiteral("twice.png")), {}, m_cache.get());
        // This is checked right after both setSource calls and before the event loop runs, so the
        // second view must have joined the first load rather than starting its own.
        QCOMPARE(CachedImageLoader::loadsInFlight(), 1);
        QTRY_VERIFY(aLoaded.count() == 1 && bLoaded.count() == 1);
        QCOMPARE(m_server->hits(QStringLiteral("twice.png")), 1);
        // Both views point at one pixel buffer, not two copies.
        QVERIFY(a.image().constBits() == b.image().constBits());
    }

    void growingViewDecodesItsPictureAgain()
    {
        m_server->setBody(QStringLiteral("grow.png"), talvine::testing::hugePicture(QSize(2000, 2000)));
        m_server->setBody(QStringLiteral("small.png"), talvine::testing::hugePicture(QSize(30, 30)));
        CachedNetworkImage big;
        CachedNetworkImage small;
        for (CachedNetworkImage* v : {&big, &small}) {
            v->resize(40, 40);
            v->show();
        }
        QSignalSpy bigLoaded(&big, &CachedNetworkImage::loaded);
        QSignalSpy smallLoaded(&small, &CachedNetworkImage::loaded);
        big.setSource(m_server->url(QStringLiteral("grow.png")), {}, m_cache.get());
        small.setSource(m_server->url(QStringLiteral("small.png")), {}, m_cache.get());
        QTRY_VERIFY(bigLoaded.count() == 1 && smallLoaded.count() == 1);
        const qreal ratio = big.devicePixelRatioF();
        // 40 * 2 = 80 device pixels wide at a ratio of 2.
        QCOMPARE(big.image().width(), qCeil(40 * ratio));
        big.resize(100, 100);
        small.resize(100, 100);
        // Growing to 100 needs 200 device pixels, so the view decodes the picture again; the hit
        // check below shows this happens without a second request.
        QTRY_COMPARE(big.image().width(), qCeil(100 * ratio));
        // A picture already at its own size has nothing more to give: it is not decoded again.
        QCoreApplication::processEvents();
        QCOMPARE(smallLoaded.count(), 1);
        // The small picture, at 30 x 30, was already under the 80 pixels the view first asked for,
        // so growing changes nothing.
        QCOMPARE(small.image().size(), QSize(30, 30));
        QCOMPARE(m_server->hits(QStringLiteral("grow.png")), 1);
    }
};

int main(int argc, char** argv)
{
    // Two device pixels to a pixel, as on a high-density screen.
    qputenv("QT_SCALE_FACTOR", "2");
    // The variable is set before QApplication is built, since Qt reads it when the application
    // starts.
    QApplication app(argc, argv);
    TestCachedNetworkImage test;
    // qExec is called directly, instead of a test main macro, so the environment can be set first.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cached_network_image.moc"
