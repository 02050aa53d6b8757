// The avatar against a local picture server: which addresses are fetched, when they are fetched
// again, and what shows when there is no picture.
#include "core/theme/app_theme.h"
#include "huge_picture.h"
#include "imagecache/cached_network_image.h"
#include "imagecache/image_memory_cache.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/media/profile_list_card.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

using namespace talvine;

namespace {

// Encodes a plain 8 × 8 PNG in memory, so that /ok.png answers with a small, valid picture.
QByteArray pngBytes()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(QColor(0xFF, 0x40, 0x20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves /ok.png and answers 404 for /missing.png, counting every request by path.
struct PictureServer {
    QHttpServer server;
    // Counts of requests by path; the tests compare them to show a picture was fetched once, twice
    // or not at all.
    QHash<QString, int> requests;
    // Listening on port 0 lets the system pick a free port; a 0 left here means the server did not
    // start, which pictureLoadsOncePerVersion checks.
    quint16 port = 0;
    PictureServer()
    {
        server.route("/ok.png", [this](const QHttpServerRequest& request) {
            // Each route counts the request before answering, so the 404 and huge answers are
            // counted too.
            ++requests[request.url().path()];
            return QHttpServerResponse("image/png", pngBytes());
        });
        // 5600 × 5600 pixels in a few hundred kB.
        server.route("/huge.png", [this](const QHttpServerRequest& request) {
            ++requests[request.url().path()];
            return QHttpServerResponse("image/png", testing::hugePicture(QSize(5600, 5600)));
        });
        server.route("/missing.png", [this](const QHttpServerRequest& request) {
            ++requests[request.url().path()];
            return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        });
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    // Joins the loopback host, the chosen port and the path into the address the avatar is given.
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }
    // Sums the counts over all paths; fallbacks expects 0, meaning the avatar never contacted the
    // server.
    int total() const
    {
        int n = 0;
        for (int v : requests)
            n += v;
        return n;
    }
};

bool waitForState(ProfileAvatar& avatar, imagecache::CachedNetworkImage::State state)
{
    // Polls the view's state for up to 10 s while events run, and returns false on timeout so that
    // the check fails instead of hanging.
    return QTest::qWaitFor([&] { return avatar.imageView()->state() == state; }, 10000);
}

}  // namespace

class TestProfileAvatar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void fallbacks_data();
    void fallbacks();
    void pictureLoadsOncePerVersion();
    void failedPictureLeavesTheInitial();
    void denseDesktopCardKeepsTheLargeAvatar();
    void hugeAvatarIsHeldAtTheAvatarsSize();
};

void TestProfileAvatar::fallbacks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("initial");
    // A blank name gives no initial. An address lacking a scheme or a host is not fetched, yet the
    // name still gives its first letter: zeynep gives Z, and Ö stays Ö.
    QTest::newRow("blank name, no address: the icon") << QStringLiteral("   ") << QString() << QString();
    QTest::newRow("address without scheme: the initial")
        << QStringLiteral("zeynep") << QStringLiteral("cdn/a.png") << QStringLiteral("Z");
    QTest::newRow("address without host: the initial")
        << QStringLiteral("Ömer") << QStringLiteral("https:///a.png") << QStringLiteral("Ö");
}

void TestProfileAvatar::fallbacks()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, initial);
    PictureServer server;
    ProfileAvatar avatar(40);
    avatar.setProfile(name, address, QStringLiteral("2024-05-01T10:00:00Z"));
    avatar.show();
    QCOMPARE(avatar.initial().value_or(QString()), initial);
    // None of these rows yields a normalized address or an image source, so the view stays Empty
    // and the server sees no request.
    QVERIFY(!avatar.normalizedUrl());
    QVERIFY(!avatar.imageSource());
    QVERIFY(!avatar.showsPicture());
    QCOMPARE(avatar.imageView()->state(), imagecache::CachedNetworkImage::State::Empty);
    QCOMPARE(server.total(), 0);
}

void TestProfileAvatar::pictureLoadsOncePerVersion()
{
    PictureServer server;
    QVERIFY(server.port != 0);
    ProfileAvatar avatar(44);
    avatar.show();
    const QString address = server.url(QStringLiteral("/ok.png"));
    avatar.setProfile(QStringLiteral("Ada"), address, QStringLiteral("2024-05-01T10:00:00Z"));
    QVERIFY(waitForState(avatar, imagecache::CachedNetworkImage::State::Ready));
    QVERIFY(avatar.showsPicture());
    QCOMPARE(server.requests.value(QStringLiteral("/ok.png")), 1);
    const QString firstKey = avatar.imageSource()->cacheKey;

    // The same profile again (a list rebuilding its rows) loads nothing.
    avatar.setProfile(QStringLiteral("Ada"), address, QStringLiteral("2024-05-01T10:00:00Z"));
    QCOMPARE(avatar.imageView()->state(), imagecache::CachedNetworkImage::State::Ready);  // no reload started
    // Events run once so that a request, had one been queued, would reach the server before the
    // count is read.
    QCoreApplication::processEvents();
    QCOMPARE(server.requests.value(QStringLiteral("/ok.png")), 1);

    // A newer update time is a new cache key and a new download.
    avatar.setProfile(QStringLiteral("Ada"), address, QStringLiteral("2024-06-01T10:00:00Z"));
    QVERIFY(avatar.imageSource()->cacheKey != firstKey);
    // The test waits for the second request before waiting for Ready, since the view may still
    // report Ready from the first picture.
    QVERIFY(QTest::qWaitFor([&] { return server.requests.value(QStringLiteral("/ok.png")) == 2; }, 10000));
    QVERIFY(waitForState(avatar, imagecache::CachedNetworkImage::State::Ready));
}

void TestProfileAvatar::failedPictureLeavesTheInitial()
{
    PictureServer server;
    ProfileAvatar avatar(44);
    avatar.setPalette(AppTheme::light().palette());
    avatar.show();
    avatar.setProfile(QStringLiteral("Mert"), server.url(QStringLiteral("/missing.png")), QString());
    QVERIFY(waitForState(avatar, imagecache::CachedNetworkImage::State::Failed));
    QVERIFY(!avatar.showsPicture());
    // The circle keeps the kit's secondary colour with the initial over it.
    const QImage image = avatar.grab().toImage();
    // At mid-width, 3 px below the top, lies inside the circle but away from the centred initial,
    // so that pixel shows the fill colour.
    const QColor edge = image.pixelColor(image.width() / 2, 3);
    QCOMPARE(edge.rgb(), AppTheme::fTheme(Brightness::light).secondary.rgb());
    QCOMPARE(avatar.initial().value_or(QString()), QStringLiteral("M"));
}

void TestProfileAvatar::denseDesktopCardKeepsTheLargeAvatar()
{
    QWidget window;
    auto* card = new ProfileListCard(ProfileListCardDensity::dense, &window);
    window.resize(800, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // At 800 px wide the dense card uses the desktop layout with a 72 px avatar. At 500 px it
    // leaves that layout and shrinks the avatar to 40 px, and regular density then gives 44 px.
    QVERIFY(card->isDesktopLayout());
    QCOMPARE(card->avatar()->avatarSize(), 72);
    window.resize(500, 200);
    QTRY_VERIFY(!card->isDesktopLayout());
    QCOMPARE(card->avatar()->avatarSize(), 40);
    card->setDensity(ProfileListCardDensity::regular);
    QCOMPARE(card->avatar()->avatarSize(), 44);
}

void TestProfileAvatar::hugeAvatarIsHeldAtTheAvatarsSize()
{
    PictureServer server;
    // The shared cache is emptied so that its count and byte total reflect only this picture.
    imagecache::ImageMemoryCache::instance().clear();
    ProfileAvatar avatar(48);
    avatar.show();
    avatar.setProfile(QStringLiteral("Ada"), server.url(QStringLiteral("/huge.png")),
                      QStringLiteral("2024-05-01T10:00:00Z"));
    QVERIFY(QTest::qWaitFor([&] { return avatar.showsPicture(); }, 30000));
    // The side is in device pixels, rounded up: at a ratio of 1.5, a 48 px avatar allows 72
    // pixels.
    const int side = qCeil(48 * avatar.devicePixelRatioF());
    const QImage held = avatar.imageView()->image();
    QVERIFY2(held.width() <= side && held.height() <= side,
             qPrintable(QStringLiteral("%1 x %2").arg(held.width()).arg(held.height())));
    // The precaching and the view were one download and one decode; memory holds that picture only.
    QCOMPARE(server.requests.value(QStringLiteral("/huge.png")), 1);
    QCOMPARE(imagecache::ImageMemoryCache::instance().count(), 1);
    // The budget is one side × side picture at 4 bytes per pixel plus 1024 bytes: at ratio 1, 48 ×
    // 48 × 4 + 1024 = 10240 bytes, far below the 5600 × 5600 source.
    QVERIFY(imagecache::ImageMemoryCache::instance().totalBytes() <= qint64(side) * side * 4 + 1024);
}

QTEST_MAIN(TestProfileAvatar)
#include "tst_profile_avatar.moc"
