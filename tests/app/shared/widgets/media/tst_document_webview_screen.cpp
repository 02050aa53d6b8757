/*
 * Tests DocumentWebViewScreen, which opens an address as a PDF, an image or a web page, against a
 * local HTTP server that serves a generated PDF, PNGs and small HTML pages and counts the requests
 * for each name. Most tests install fake plugins whose web view records loads, scripts and
 * registered callbacks, so page events and navigation requests can be driven by hand. Tests built
 * on RealWebView install the desktop web-view plugin and a recording URL launcher instead. The
 * installed registry is process-wide, so each test installs its own before building a screen, and
 * cleanup uninstalls it afterwards. The server lives for the whole run, so its hit counts carry
 * over from one test to the next.
 */
#include "clock/manual_clock.h"
#include "core/di/app_plugins.h"
#include "core/theme/app_theme.h"
#include "fake_plugins.h"
#include "imagecache/cached_network_image.h"
#include "shared/services/app_image_cache.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/media/document_viewer_parts.h"
#include "shared/widgets/media/document_webview_screen.h"
#include "shared/widgets/media/interactive_viewer.h"
#include "shared/widgets/media/pdf_pages.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "toast_on_screen.h"
#include "web_view_plugin.h"

#include <QBuffer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLineEdit>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

using namespace talvine;

// Registers WebNavigation so it can be the decision column in pageNavigationsKeepToTheirSite.
Q_DECLARE_METATYPE(talvine::plugins::WebNavigation)

namespace {

// Renders a two-page A5 PDF into memory; the PDF test expects pageCount 2 from exactly these two
// pages.
QByteArray makePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter p(&writer);
    p.drawText(200, 200, QStringLiteral("Curriculum vitae"));
    // Starting a new page before the second drawText is what puts the text on a second page.
    writer.newPage();
    p.drawText(200, 200, QStringLiteral("Page two"));
    // Ending the painter finishes writing the PDF into the buffer before the bytes are returned.
    p.end();
    return bytes;
}

// A 40x30 PNG of one solid colour, made fresh for every image request.
QByteArray makePng(const QColor& color)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves the documents of these tests: /files/<name> (a PDF, pictures) and /site/<name> (pages).
// A name put in `failing` answers 500 until it is taken out again.
class DocumentServer {
public:
    DocumentServer()
    {
        // The <arg> placeholder hands the last path segment to the handler as name; each request
        // is counted before the failing check, so failed fetches count too and the retry tests can
        // expect exactly 2.
        m_server.route(QStringLiteral("/files/<arg>"), [this](const QString& name) {
            ++hits[name];
            if (failing.contains(name))
                return QHttpServerResponse(QByteArrayLiteral("text/plain"), QByteArrayLiteral("down"),
                                           QHttpServerResponse::StatusCode::InternalServerError);
            // Only names ending in .pdf get the PDF; every other name gets a PNG, whatever its
            // extension.
            if (name.endsWith(QLatin1String(".pdf")))
                return QHttpServerResponse(QByteArrayLiteral("application/pdf"), pdf);
            return QHttpServerResponse(QByteArrayLiteral("image/png"), makePng(QColor(0x2F, 0x6B, 0xFF)));
        });
        m_server.route(QStringLiteral("/site/<arg>"), [this](const QString& name) {
            ++hits[name];
            // port is read when the request arrives, after the constructor has set it; the target
            // uses localhost, while url() uses 127.0.0.1.
            if (name == QLatin1String("leave.html")) {
                // A page that sends itself to another site (another host name for this server).
                const QByteArray elsewhere
                    = QStringLiteral("http://localhost:%1/site/elsewhere.html").arg(port).toUtf8();
                return QHttpServerResponse(QByteArrayLiteral("text/html"),
                                           "<!doctype html><html><head><title>Leave</title></head><body>"
                                           "<script>setTimeout(function () { location.href = '"
                                               + elsewhere + "'; }, 0);</script></body></html>");
            }
            // with-meta.html carries a desktop viewport of its own and page.html carries none;
            // both hold a paragraph 2000 px wide, wider than any test window, for the viewport fix
            // to act on.
            const QByteArray head = name == QLatin1String("with-meta.html")
                ? QByteArrayLiteral("<meta name=\"viewport\" content=\"width=1200\">")
                : QByteArray();
            return QHttpServerResponse(QByteArrayLiteral("text/html"),
                                       "<!doctype html><html><head><title>Page</title>" + head
                                           + "</head><body><p style=\"width:2000px\">Portfolio</p></body></html>");
        });
        // Port 0 lets the system choose a free port; listen returns 0 on failure, which
        // initTestCase checks.
        port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }

    // Built once, so every .pdf request gets these same bytes.
    QByteArray pdf = makePdf();
    QSet<QString> failing;
    // Counts every request for each name across the whole run, failed ones included; tests either
    // expect a total or read a starting value first.
    QHash<QString, int> hits;
    quint16 port = 0;

private:
    QHttpServer m_server;
};

// Gives null whenever the screen's current content is not a T.
template <class T> T* contentAs(DocumentWebViewScreen& screen)
{
    return qobject_cast<T*>(screen.content());
}

// Runs a script in the page and returns its result.
QString evaluate(plugins::WebViewController* controller, const QString& script)
{
    // The placeholder stays if no answer comes before the guard fires, so a comparison fails with
    // a readable value instead of hanging.
    QString result = QStringLiteral("<no answer>");
    QEventLoop loop;
    controller->runJavaScript(script, [&](const QString& value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a guard; the answer ends the wait
    // A nested event loop keeps the web engine working while the caller waits for the callback.
    loop.exec();
    return result;
}

}  // namespace

class TestDocumentWebViewScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Uninstalls the registry after each test, since most tests install one that lives on their
    // own stack.
    void cleanup() { AppPlugins::install(nullptr); }
    void pdfShowsItsPagesOnWhiteFittedToTheWidth();
    void failedPdfShowsTheErrorAndRetryLoadsAgain();
    void imageLoadsThroughTheAppCacheInAPanZoomViewer();
    void failedImageShowsTheErrorAndRetryRebuildsIt();
    void refusedAddressesShowTheErrorAndLoadNothing_data();
    void refusedAddressesShowTheErrorAndLoadNothing();
    void webPageCallbacksDriveBarErrorAndRetry();
    void webPageIsAdjustedOnceInARealView_data();
    void webPageIsAdjustedOnceInARealView();
    void backActionAsksToClose();
    void linksFromOtherUsersAreShownForWhatTheyAre_data();
    void linksFromOtherUsersAreShownForWhatTheyAre();
    void pageNavigationsKeepToTheirSite_data();
    void pageNavigationsKeepToTheirSite();
    void redirectWhileOpeningMovesTheHeaderToWhereItLed();
    void realPageThatLeavesItsSiteOpensInTheBrowser();
    void realFailedLoadShowsTheEnginesDescription_data();
    void realFailedLoadShowsTheEnginesDescription();
    void tabStaysInsideTheViewer_data();
    void tabStaysInsideTheViewer();
    void toastsShowOverTheViewer();
    void realPageAskingForDevicesIsDenied_data();
    void realPageAskingForDevicesIsDenied();

private:
    // Created in initTestCase and kept for the whole run; every test shares its counters and its
    // failing set.
    DocumentServer* m_server = nullptr;
};

void TestDocumentWebViewScreen::initTestCase()
{
    // The light theme applies to every test; the PDF test then gives its own screen a dark
    // palette.
    AppTheme::apply(Brightness::light);
    m_server = new DocumentServer;
    // A zero port means listen failed, and no test could reach the server.
    QVERIFY(m_server->port != 0);
}

void TestDocumentWebViewScreen::pdfShowsItsPagesOnWhiteFittedToTheWidth()
{
    testing::FakePlugins fakes;
    AppPlugins::install(&fakes.registry);
    DocumentWebViewScreen screen(m_server->url("/files/cv.pdf"), QStringLiteral("CV"));
    screen.setPalette(AppTheme::dark().palette());  // pages stay white on a dark page
    screen.resize(420, 640);
    screen.show();
    QVERIFY(screen.kind() == DocumentKind::pdf);
    auto* pdf = contentAs<DocumentPdfView>(screen);
    QVERIFY(pdf);
    // Right after show the PDF is still loading, so the fetch happens asynchronously.
    QCOMPARE(pdf->state(), DocumentPdfView::State::loading);
    QSignalSpy states(pdf, &DocumentPdfView::stateChanged);
    // The spy is made after the loading check, so the first change it sees has to be the move to
    // ready.
    QVERIFY(states.wait(20000));
    QCOMPARE(pdf->state(), DocumentPdfView::State::ready);
    QCOMPARE(pdf->pages()->pageCount(), 2);
    auto* pages = qobject_cast<QPdfView*>(pdf->pages()->widget());
    QVERIFY(pages);
    QCOMPARE(pages->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    QCOMPARE(pages->pageMode(), QPdfView::PageMode::MultiPage);
    // The progress bar is hidden once the PDF is ready.
    QVERIFY(!screen.isProgressBarVisible());
    // Pending events are processed so the viewport has painted before it is grabbed.
    QCoreApplication::processEvents();
    const QImage image = pages->viewport()->grab().toImage();
    const QColor page = image.pixelColor(image.width() / 2, image.height() / 3);
    // A white pixel inside the page, under a dark screen palette, shows the pages are painted
    // white whatever the theme.
    QCOMPARE(page.rgb(), QColor(Qt::white).rgb());
    // A single request: showing and sizing the screen do not fetch the file again.
    QCOMPARE(m_server->hits.value("cv.pdf"), 1);
}

void TestDocumentWebViewScreen::failedPdfShowsTheErrorAndRetryLoadsAgain()
{
    // Marked failing before the screen is built, so the very first fetch answers 500.
    m_server->failing.insert("later.pdf");
    DocumentWebViewScreen screen(m_server->url("/files/later.pdf"), QStringLiteral("Certificate"));
    screen.resize(420, 640);
    screen.show();
    auto* pdf = contentAs<DocumentPdfView>(screen);
    QSignalSpy failed(pdf, &DocumentPdfView::stateChanged);
    QVERIFY(failed.wait(20000));
    QCOMPARE(pdf->state(), DocumentPdfView::State::failed);
    DocumentErrorView* error = screen.errorView();
    QVERIFY(error);
    // The error detail carries the HTTP status, checked through its "500".
    QVERIFY2(error->detail().contains("500"), qPrintable(error->detail()));

    m_server->failing.remove("later.pdf");
    // A QPointer keeps the comparison valid if the retry deletes the old view; in that case it
    // reads null.
    QPointer<DocumentPdfView> old = pdf;
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    // A PDF retry builds new content and is counted by reloadCount; a web page's retry reloads in
    // place and leaves the count at 0.
    QCOMPARE(screen.reloadCount(), 1);
    auto* again = contentAs<DocumentPdfView>(screen);
    QVERIFY(again && again != old.data());
    QSignalSpy ready(again, &DocumentPdfView::stateChanged);
    QVERIFY(ready.wait(20000));
    QCOMPARE(again->state(), DocumentPdfView::State::ready);
    // Two requests in all: the failed one and the retry.
    QCOMPARE(m_server->hits.value("later.pdf"), 2);
}

void TestDocumentWebViewScreen::imageLoadsThroughTheAppCacheInAPanZoomViewer()
{
    const QString address = m_server->url("/files/photo.png");
    DocumentWebViewScreen screen(address, QStringLiteral("Portfolio"));
    screen.resize(420, 640);
    screen.show();
    auto* view = contentAs<DocumentImageView>(screen);
    QVERIFY(view);
    auto* image = view->image();
    QSignalSpy loaded(image, &imagecache::CachedNetworkImage::loaded);
    QVERIFY(loaded.wait(20000));
    QCOMPARE(image->state(), imagecache::CachedNetworkImage::State::Ready);
    // The picture is fitted inside its box (Contain) and cached under its full address.
    QCOMPARE(image->fit(), imagecache::CachedNetworkImage::Fit::Contain);
    QCOMPARE(image->cacheKey(), address);
    // The file now sits in the app's own cache under the address.
    QCOMPARE(AppImageCacheManager::instance().entryCount() > 0, true);
    // The picture fills the box and zooms and pans in the viewer.
    InteractiveViewer* viewer = view->viewer();
    // Before any zoom, the image widget is exactly the size of the viewer.
    QCOMPARE(image->size(), viewer->size());
    // Ten wheel notches of 120 units each zoom past the limit; the scale stops at kMaxScale.
    QWheelEvent wheel(QPointF(100, 100), viewer->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, 120 * 10), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer, &wheel);
    QCOMPARE(viewer->scale(), InteractiveViewer::kMaxScale);
    // At the maximum the image widget is the viewer's size times kMaxScale.
    QCOMPARE(image->size(), (QSizeF(viewer->size()) * InteractiveViewer::kMaxScale).toSize());
    // The enlarged image still covers the whole viewer.
    QVERIFY(image->geometry().contains(viewer->rect()));
    viewer->panBy(QPointF(10000, 10000));  // never past the edge
    // Panning far toward positive x and y stops with the image's top-left corner at the viewer's
    // origin.
    QCOMPARE(image->pos(), QPoint(0, 0));
}

void TestDocumentWebViewScreen::failedImageShowsTheErrorAndRetryRebuildsIt()
{
    m_server->failing.insert("flaky.png");
    DocumentWebViewScreen screen(m_server->url("/files/flaky.png"), QStringLiteral("ID card"));
    screen.resize(420, 640);
    screen.show();
    auto* view = contentAs<DocumentImageView>(screen);
    // The wait is on the image's own failed signal; by then the screen's error view must be
    // showing.
    QSignalSpy failed(view->image(), &imagecache::CachedNetworkImage::failed);
    QVERIFY(failed.wait(20000));
    DocumentErrorView* error = screen.errorView();
    QVERIFY(error);
    QVERIFY(error->isVisible());
    // The error view shows the image loader's error text unchanged.
    QCOMPARE(error->detail(), view->image()->errorText());
    QCOMPARE(m_server->hits.value("flaky.png"), 1);

    m_server->failing.remove("flaky.png");
    QPointer<DocumentImageView> old = view;
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    auto* rebuilt = contentAs<DocumentImageView>(screen);
    // Retry replaces the image view with a new one instead of reloading the old one.
    QVERIFY(rebuilt && rebuilt != old.data());
    QCOMPARE(screen.reloadCount(), 1);
    QSignalSpy loaded(rebuilt->image(), &imagecache::CachedNetworkImage::loaded);
    QVERIFY(loaded.wait(20000));
    // The rebuilt view requests the file from the server again.
    QCOMPARE(m_server->hits.value("flaky.png"), 2);
    // The successful load leaves no error view behind.
    QVERIFY(!screen.errorView());
}

void TestDocumentWebViewScreen::refusedAddressesShowTheErrorAndLoadNothing_data()
{
    QTest::addColumn<QString>("address");
    // Rows the screen refuses: non-web schemes, and a host written without a scheme, which QUrl
    // reads as a relative path.
    QTest::newRow("file") << QStringLiteral("file:///etc/hosts");
    QTest::newRow("file pdf") << QStringLiteral("file:///tmp/cv.pdf");
    QTest::newRow("data") << QStringLiteral("data:text/html,<h1>hi</h1>");
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)");
    QTest::newRow("no scheme") << QStringLiteral("127.0.0.1/files/photo.png");
}

void TestDocumentWebViewScreen::refusedAddressesShowTheErrorAndLoadNothing()
{
    QFETCH(QString, address);
    testing::FakePlugins fakes;
    AppPlugins::install(&fakes.registry);
    // photo.png may already have been fetched by earlier tests, so the row checks that it adds no
    // requests.
    const int hitsBefore = m_server->hits.value("photo.png");
    DocumentWebViewScreen screen(address, QStringLiteral("Document"));
    screen.resize(420, 640);
    screen.show();
    QVERIFY(!screen.isLoadable());
    DocumentErrorView* error = screen.errorView();
    QVERIFY(error);
    QCOMPARE(error->detail(), DocumentWebViewScreen::refusedAddressText());
    QVERIFY(!fakes.webView->last);  // no web view was made
    QVERIFY(!screen.webController());
    // Retry on a refused address gives the same refusal again: the error and its text remain, and
    // still no web view is made.
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    QVERIFY(screen.errorView());
    QCOMPARE(screen.errorView()->detail(), DocumentWebViewScreen::refusedAddressText());
    QVERIFY(!fakes.webView->last);
    // Even the row that names photo.png on this server's address sends no request.
    QCOMPARE(m_server->hits.value("photo.png"), hitsBefore);
}

void TestDocumentWebViewScreen::webPageCallbacksDriveBarErrorAndRetry()
{
    testing::FakePlugins fakes;
    AppPlugins::install(&fakes.registry);
    const QString address = m_server->url("/site/page.html");
    DocumentWebViewScreen screen(address, QStringLiteral("Portfolio"));
    screen.resize(420, 640);
    screen.show();
    // The fake factory keeps the last web view it made; its record holds the loads, the scripts
    // run and the callbacks the screen registered.
    auto record = fakes.webView->last;
    QVERIFY(record);
    // Exactly one load, of the given address, at construction.
    QCOMPARE(record->loads, QList<QUrl>{QUrl(address)});
    QCOMPARE(screen.content(), screen.webController()->widget());
    QCOMPARE(screen.progress(), 0);
    QVERIFY(!screen.isProgressBarVisible());

    // The callbacks are invoked directly, in place of engine events.
    record->callbacks.onPageStarted(QUrl(address));
    record->callbacks.onProgress(40);
    QVERIFY(screen.isProgressBarVisible());
    record->callbacks.onProgress(100);  // the page reports done, but it is not adjusted yet
    QVERIFY(!screen.isProgressBarVisible());
    // A progress report that arrives late below 100 does not stop the finish from setting progress
    // to 100 and hiding the bar.
    record->callbacks.onProgress(70);
    QSignalSpy adjusted(&screen, &DocumentWebViewScreen::pageAdjusted);
    // On finish, the screen runs the viewport fix script once and emits pageAdjusted once.
    record->callbacks.onPageFinished(QUrl(address));
    QCOMPARE(record->scripts, QStringList{DocumentWebViewScreen::viewportFixScript()});
    QCOMPARE(adjusted.count(), 1);
    QCOMPARE(screen.progress(), 100);
    QVERIFY(!screen.isProgressBarVisible());

    // A resource error shows the error view with the web view's description.
    record->callbacks.onResourceError(QStringLiteral("net::ERR_CONNECTION_REFUSED"));
    DocumentErrorView* error = screen.errorView();
    QVERIFY(error);
    QCOMPARE(error->detail(), QStringLiteral("net::ERR_CONNECTION_REFUSED"));
    QCOMPARE(screen.errorText(), QStringLiteral("net::ERR_CONNECTION_REFUSED"));

    // Retry loads the address again in the same view and shows it.
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    // The same record, so no new web view was made.
    QCOMPARE(fakes.webView->last, record);
    QCOMPARE(record->loads.size(), 2);
    QCOMPARE(screen.errorText(), QString());
    QCOMPARE(screen.content(), screen.webController()->widget());
    QCOMPARE(screen.progress(), 0);
    // The web retry reloads in place, so reloadCount stays 0, unlike the PDF and image retries.
    QCOMPARE(screen.reloadCount(), 0);

    // A page start clears an error too.
    record->callbacks.onResourceError(QStringLiteral("net::ERR_TIMED_OUT"));
    QVERIFY(screen.errorView());
    record->callbacks.onPageStarted(QUrl(address));
    QVERIFY(!screen.errorView());
    QCOMPARE(screen.content(), screen.webController()->widget());
}

void TestDocumentWebViewScreen::webPageIsAdjustedOnceInARealView_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("no viewport of its own") << QStringLiteral("page.html");
    QTest::newRow("a desktop viewport") << QStringLiteral("with-meta.html");
}

void TestDocumentWebViewScreen::webPageIsAdjustedOnceInARealView()
{
    QFETCH(QString, page);
    plugins::PluginRegistry registry;
    // The desktop web-view plugin goes in under the factory key, so this test runs a real engine;
    // cleanup uninstalls the stack registry afterwards.
    registry.add(QString::fromLatin1(plugins::WebViewFactory::kKey), std::make_unique<desktop::WebViewPlugin>());
    AppPlugins::install(&registry);

    DocumentWebViewScreen screen(m_server->url("/site/" + page), QStringLiteral("Portfolio"));
    screen.resize(480, 640);
    screen.show();
    QSignalSpy adjusted(&screen, &DocumentWebViewScreen::pageAdjusted);
    // A long timeout, because a real engine has to start and load the page.
    QVERIFY(adjusted.wait(60000));
    QCOMPARE(screen.progress(), 100);
    QVERIFY(!screen.isProgressBarVisible());
    QVERIFY(!screen.errorView());

    plugins::WebViewController* web = screen.webController();
    // The fix adds a style element with this id and one viewport meta; these counts show each
    // appears once, and that with-meta.html's own meta is replaced rather than joined by a second.
    const QString countStyles = QStringLiteral("document.querySelectorAll('#talvine-mobile-webview-fix').length");
    const QString countMetas = QStringLiteral("document.querySelectorAll('meta[name=\"viewport\"]').length");
    const QString firstMeta
        = QStringLiteral("document.querySelector('meta[name=\"viewport\"]').getAttribute('content')");
    QCOMPARE(evaluate(web, countStyles), QStringLiteral("1"));
    QCOMPARE(evaluate(web, countMetas), QStringLiteral("1"));
    // The single meta carries the fix's content, so with-meta.html's width=1200 is gone.
    QCOMPARE(evaluate(web, firstMeta), QStringLiteral("width=device-width, initial-scale=1.0, viewport-fit=cover"));
    QVERIFY(evaluate(web, QStringLiteral("document.getElementById('talvine-mobile-webview-fix').textContent"))
                .contains(QStringLiteral("max-width: 100% !important")));

    // Finished a second time (and adjusted again), the page still holds one of each.
    web->reload();
    QVERIFY(adjusted.wait(60000));
    QCOMPARE(evaluate(web, countStyles), QStringLiteral("1"));
    QCOMPARE(evaluate(web, countMetas), QStringLiteral("1"));
    // Running the script by hand once more changes nothing either.
    evaluate(web, DocumentWebViewScreen::viewportFixScript());
    QCOMPARE(evaluate(web, countStyles), QStringLiteral("1"));
    // Two requests, the first load and the reload; running the script by hand fetches nothing.
    QCOMPARE(m_server->hits.value(page), 2);
}

void TestDocumentWebViewScreen::backActionAsksToClose()
{
    QWidget window;
    window.resize(500, 700);
    window.show();
    // A file: address is refused, so no engine and no request are needed to test the header and
    // the geometry.
    QPointer<DocumentWebViewScreen> screen
        = DocumentWebViewScreen::open(&window, QStringLiteral("file:///x"), QStringLiteral("Document"));
    // open places the screen over the whole window and keeps it there as the window resizes.
    QCOMPARE(screen->geometry(), window.rect());
    window.resize(640, 700);
    QCOMPARE(screen->geometry(), window.rect());
    QSignalSpy closing(screen.data(), &DocumentWebViewScreen::closeRequested);
    QTest::mouseClick(screen->header()->backButton(), Qt::LeftButton);
    QCOMPARE(closing.count(), 1);
    // Back emits closeRequested once and schedules the screen's deletion; flushing deferred
    // deletes nulls the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(screen.isNull());
}

namespace {

// A real web view and a recording browser.
struct RealWebView {
    // Installed as the process-wide registry; tests declare this before their screen, so it
    // outlives the screen.
    plugins::PluginRegistry registry;
    // Points into the launcher the registry owns, kept so tests can read what was launched.
    testing::FakeUrlLauncher* browser = nullptr;
    RealWebView()
    {
        registry.add(QString::fromLatin1(plugins::WebViewFactory::kKey), std::make_unique<desktop::WebViewPlugin>());
        auto launcher = std::make_unique<testing::FakeUrlLauncher>();
        browser = launcher.get();
        registry.add(launcher->key(), std::move(launcher));
        AppPlugins::install(&registry);
    }
};

}  // namespace

void TestDocumentWebViewScreen::linksFromOtherUsersAreShownForWhatTheyAre_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("view");  // web, pdf, image or refused
    QTest::addColumn<QString>("title");
    // An empty path gives the server's base address for building rows.
    const QString local = m_server->url(QString());
    // The header reads label · host, with "Not secure" inserted for plain http; https shows no
    // warning, and the query plays no part.
    QTest::newRow("project link") << local + "/site/project.html" << QStringLiteral("Case study") << "web"
                                  << QStringLiteral("Case study · Not secure · 127.0.0.1");
    QTest::newRow("portfolio link") << QStringLiteral("https://portfolio.example/work?ref=talvine")
                                    << QStringLiteral("Portfolio") << "web"
                                    << QStringLiteral("Portfolio · portfolio.example");
    QTest::newRow("document") << local + "/files/cv.pdf" << QStringLiteral("CV") << "pdf"
                              << QStringLiteral("CV · Not secure · 127.0.0.1");
    QTest::newRow("photo") << QStringLiteral("https://cdn.example/w/photo.JPG?token=abc") << QStringLiteral("Photo")
                           << "image" << QStringLiteral("Photo · cdn.example");
    // A refused address shows only the label.
    QTest::newRow("javascript:") << QStringLiteral("javascript:alert(document.cookie)") << QStringLiteral("Portfolio")
                                 << "refused" << QStringLiteral("Portfolio");
    QTest::newRow("file:") << QStringLiteral("file:///etc/passwd") << QStringLiteral("Document") << "refused"
                           << QStringLiteral("Document");
}

void TestDocumentWebViewScreen::linksFromOtherUsersAreShownForWhatTheyAre()
{
    QFETCH(QString, address);
    QFETCH(QString, label);
    QFETCH(QString, view);
    QFETCH(QString, title);
    testing::FakePlugins fakes;
    AppPlugins::install(&fakes.registry);
    DocumentWebViewScreen screen(address, label);
    screen.resize(420, 640);
    screen.show();
    QCOMPARE(screen.headerTitle(), title);
    if (view == QLatin1String("web")) {
        QVERIFY(fakes.webView->last);
        QCOMPARE(fakes.webView->last->loads, QList<QUrl>{QUrl(address)});
        // A web row loads exactly the given address and reports it as origin().
        QCOMPARE(screen.origin(), QUrl(address));
    } else {
        QVERIFY(!fakes.webView->last);  // no web engine, and no script, for anything else
        if (view == QLatin1String("pdf"))
            QVERIFY(contentAs<DocumentPdfView>(screen));
        else if (view == QLatin1String("image"))
            QVERIFY(contentAs<DocumentImageView>(screen));
        else
            QCOMPARE(screen.errorView()->detail(), DocumentWebViewScreen::refusedAddressText());
    }
    // Nothing is handed to the desktop by opening a document.
    QVERIFY(fakes.urlLauncher->launched.isEmpty());
}

void TestDocumentWebViewScreen::pageNavigationsKeepToTheirSite_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<bool>("redirect");
    QTest::addColumn<bool>("newWindow");
    QTest::addColumn<bool>("userInitiated");
    QTest::addColumn<bool>("settled");  // the opened page had finished loading
    QTest::addColumn<plugins::WebNavigation>("decision");
    using N = plugins::WebNavigation;
    const QString site = QStringLiteral("https://portfolio.example");
    // A link on the same scheme and host is loaded; settled rows mark the page finished before the
    // request is judged.
    QTest::newRow("a link on the same site") << site + "/about" << true << false << false << false << true << N::load;
    QTest::newRow("a page that navigates to another site") << QStringLiteral("https://login.phish.example/") << true
                                                           << false << false << false << true << N::openExternally;
    QTest::newRow("a script sending it away while it loads") << QStringLiteral("https://login.phish.example/") << true
                                                             << false << false << false << false << N::openExternally;
    // The same host over http differs in scheme, so it counts as another site and goes to the
    // browser.
    QTest::newRow("the same host over plain http") << QStringLiteral("http://portfolio.example/about") << true << false
                                                   << false << false << true << N::openExternally;
    // A redirect before the page has finished may change host and is followed; once the page has
    // settled, a redirect to another host goes out.
    QTest::newRow("the server's redirect while it opens")
        << QStringLiteral("https://www.portfolio.example/") << true << true << false << false << false << N::load;
    QTest::newRow("a redirect after it settled")
        << QStringLiteral("https://elsewhere.example/") << true << true << false << false << true << N::openExternally;
    // Subframes may load any web site, and about:blank too; only non-web schemes are refused
    // there.
    QTest::newRow("a frame from another site")
        << QStringLiteral("https://video.example/embed/1") << false << false << false << false << true << N::load;
    QTest::newRow("an empty frame") << QStringLiteral("about:blank") << false << false << false << false << true
                                    << N::load;
    // Non-web schemes are refused in the main frame and in frames alike, settled or not.
    QTest::newRow("javascript:") << QStringLiteral("javascript:alert(1)") << true << false << false << false << true
                                 << N::refuse;
    QTest::newRow("file:") << QStringLiteral("file:///etc/passwd") << true << false << false << false << true
                           << N::refuse;
    QTest::newRow("file: in a frame") << QStringLiteral("file:///etc/passwd") << false << false << false << false
                                      << true << N::refuse;
    QTest::newRow("data: page") << QStringLiteral("data:text/html,<form>password</form>") << true << false << false
                                << false << true << N::refuse;
    QTest::newRow("a custom scheme") << QStringLiteral("steam://run/1") << true << false << false << false << true
                                     << N::refuse;
    // A new window goes to the browser only when the user asked for it; a window opened by script
    // is refused.
    QTest::newRow("a new window the user clicked for")
        << QStringLiteral("https://other.example/") << true << false << true << true << true << N::openExternally;
    QTest::newRow("a window a script opens")
        << QStringLiteral("https://ads.example/") << true << false << true << false << true << N::refuse;
}

void TestDocumentWebViewScreen::pageNavigationsKeepToTheirSite()
{
    QFETCH(QString, target);
    QFETCH(bool, mainFrame);
    QFETCH(bool, redirect);
    QFETCH(bool, newWindow);
    QFETCH(bool, userInitiated);
    QFETCH(bool, settled);
    QFETCH(plugins::WebNavigation, decision);
    testing::FakePlugins fakes;
    AppPlugins::install(&fakes.registry);
    const QString opened = QStringLiteral("https://portfolio.example/work");
    DocumentWebViewScreen screen(opened, QStringLiteral("Portfolio"));
    auto record = fakes.webView->last;
    QVERIFY(record && record->callbacks.onNavigationRequest);
    // The opening load itself is followed.
    QCOMPARE(record->callbacks.onNavigationRequest({QUrl(opened)}), plugins::WebNavigation::load);
    // Marking the page finished first changes how later redirects are judged.
    if (settled)
        record->callbacks.onPageFinished(QUrl(opened));

    plugins::WebNavigationRequest request;
    request.url = QUrl(target);
    request.mainFrame = mainFrame;
    request.redirect = redirect;
    request.newWindow = newWindow;
    request.userInitiated = userInitiated;
    QCOMPARE(record->callbacks.onNavigationRequest(request), decision);
    const QList<QUrl> launched
        = decision == plugins::WebNavigation::openExternally ? QList<QUrl>{QUrl(target)} : QList<QUrl>{};
    // The launch may happen later, so the check waits; only openExternally rows hand the target to
    // the launcher.
    QTRY_COMPARE(fakes.urlLauncher->launched, launched);
    // Still only the first load: allowing a request lets the engine follow it without the screen
    // calling load again.
    QCOMPARE(record->loads.size(), 1);  // the viewer itself loads nothing else
}

void TestDocumentWebViewScreen::redirectWhileOpeningMovesTheHeaderToWhereItLed()
{
    testing::FakePlugins fakes;
    AppPlugins::install(&fakes.registry);
    DocumentWebViewScreen screen(QStringLiteral("http://short.example/x"), QStringLiteral("Portfolio"));
    // Before any redirect the header shows the opened host with the http warning.
    QCOMPARE(screen.headerTitle(), QStringLiteral("Portfolio · Not secure · short.example"));
    auto record = fakes.webView->last;
    plugins::WebNavigationRequest redirect;
    redirect.url = QUrl(QStringLiteral("https://www.long-name.example/portfolio"));
    redirect.redirect = true;
    // While the page is still opening, a redirect to another host and scheme is followed.
    QCOMPARE(record->callbacks.onNavigationRequest(redirect), plugins::WebNavigation::load);
    // The header follows the URL the engine reports, and loses the warning because the new address
    // is https.
    record->callbacks.onUrlChanged(redirect.url);
    QCOMPARE(screen.headerTitle(), QStringLiteral("Portfolio · www.long-name.example"));
    record->callbacks.onPageFinished(redirect.url);
    // From there on the page keeps to where it was led.
    plugins::WebNavigationRequest back;
    back.url = QUrl(QStringLiteral("http://short.example/y"));
    // Once the page has finished, the redirect's target is the site, so the first host now counts
    // as foreign.
    QCOMPARE(record->callbacks.onNavigationRequest(back), plugins::WebNavigation::openExternally);
    plugins::WebNavigationRequest inside;
    inside.url = QUrl(QStringLiteral("https://www.long-name.example/contact"));
    QCOMPARE(record->callbacks.onNavigationRequest(inside), plugins::WebNavigation::load);
}

void TestDocumentWebViewScreen::realPageThatLeavesItsSiteOpensInTheBrowser()
{
    RealWebView web;
    DocumentWebViewScreen screen(m_server->url("/site/leave.html"), QStringLiteral("Portfolio"));
    screen.resize(480, 640);
    screen.show();
    const QUrl elsewhere(QStringLiteral("http://localhost:%1/site/elsewhere.html").arg(m_server->port));
    // The page's scripted move to localhost is not followed; it is handed to the browser instead.
    QTRY_COMPARE_WITH_TIMEOUT(web.browser->launched, QList<QUrl>{elsewhere}, 60000);
    // The page stays on screen, no error in its place (a turn through the page first, for the
    // engine to report the navigation it did not follow).
    QCOMPARE(evaluate(screen.webController(), QStringLiteral("document.title")), QStringLiteral("Leave"));
    QVERIFY(!screen.errorView());
    QCOMPARE(screen.content(), screen.webController()->widget());
    QCOMPARE(screen.errorText(), QString());
    // The page then goes on within its site; by the time that page has loaded, a request for
    // the other site (had it been let through, it started first) would have reached the server.
    QSignalSpy adjusted(&screen, &DocumentWebViewScreen::pageAdjusted);
    // A move within the same site, by script.
    screen.webController()->runJavaScript(QStringLiteral("location.href = '/site/after.html';"));
    // Waits both for the server request for after.html and for its adjustment.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->hits.value("after.html") == 1 && !adjusted.isEmpty(), 60000);
    // The refused localhost page was never requested from the server.
    QCOMPARE(m_server->hits.value("elsewhere.html"), 0);
    QCOMPARE(screen.headerTitle(), QStringLiteral("Portfolio · Not secure · 127.0.0.1"));
    QCOMPARE(web.browser->launched.size(), 1);
}

void TestDocumentWebViewScreen::realPageAskingForDevicesIsDenied_data()
{
    QTest::addColumn<QString>("ask");
    QTest::addColumn<QString>("answer");
    // Each row asks for a permission and reports the outcome through done(); the answers are the
    // denial results of these web APIs: a NotAllowedError name, error code 1, and "denied".
    QTest::newRow("camera") << QStringLiteral(
        "navigator.mediaDevices.getUserMedia({video: true})"
        ".then(function () { done('granted'); }, function (e) { done(e.name); });")
                            << QStringLiteral("NotAllowedError");
    QTest::newRow("microphone") << QStringLiteral(
        "navigator.mediaDevices.getUserMedia({audio: true})"
        ".then(function () { done('granted'); }, function (e) { done(e.name); });")
                                << QStringLiteral("NotAllowedError");
    QTest::newRow("position") << QStringLiteral(
        "navigator.geolocation.getCurrentPosition("
        "function () { done('granted'); }, function (e) { done('error ' + e.code); });")
                              << QStringLiteral("error 1");
    QTest::newRow("notifications") << QStringLiteral(
        "Notification.requestPermission().then(function (p) { done(p); });")
                                   << QStringLiteral("denied");
}

void TestDocumentWebViewScreen::realPageAskingForDevicesIsDenied()
{
    QFETCH(QString, ask);
    QFETCH(QString, answer);
    RealWebView web;
    DocumentWebViewScreen screen(m_server->url("/site/page.html"), QStringLiteral("Portfolio"));
    screen.resize(480, 640);
    screen.show();
    QSignalSpy adjusted(&screen, &DocumentWebViewScreen::pageAdjusted);
    QVERIFY(adjusted.wait(60000));
    plugins::WebViewController* page = screen.webController();
    // done and the starting 'pending' value are defined in the same script, before the request is
    // made.
    evaluate(page,
             QStringLiteral("window.outcome = 'pending'; function done(v) { window.outcome = String(v); } ") + ask);
    // The answer arrives asynchronously, so it is polled until it matches or 30 s pass.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page, QStringLiteral("window.outcome")), answer, 30000);
}

void TestDocumentWebViewScreen::realFailedLoadShowsTheEnginesDescription_data()
{
    // A port nothing listens on: one just let go by a server of this test.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    // The port is read before closing; the row's address then points at a port with no listener.
    const quint16 port = closed.serverPort();
    closed.close();
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("description");
    QTest::newRow("nothing listens on the port")
        << QStringLiteral("http://127.0.0.1:%1/cv.html").arg(port) << QStringLiteral("net::ERR_CONNECTION_REFUSED");
    // The .invalid top-level name never resolves.
    QTest::newRow("a host that does not exist")
        << QStringLiteral("http://no-such-host.invalid/cv.html") << QStringLiteral("net::ERR_NAME_NOT_RESOLVED");
}

void TestDocumentWebViewScreen::realFailedLoadShowsTheEnginesDescription()
{
    QFETCH(QString, address);
    QFETCH(QString, description);
    RealWebView web;
    DocumentWebViewScreen screen(address, QStringLiteral("Portfolio"));
    screen.resize(480, 640);
    screen.show();
    // Polled, since how long the engine takes to report the failure varies.
    QTRY_VERIFY_WITH_TIMEOUT(screen.errorView(), 60000);
    QCOMPARE(screen.errorView()->detail(), description);
    QCOMPARE(screen.errorText(), description);
}

void TestDocumentWebViewScreen::tabStaysInsideTheViewer_data()
{
    QTest::addColumn<QString>("address");
    // A file: address, so the refused error view is shown without starting an engine.
    QTest::newRow("the error view of a refused address") << QStringLiteral("file:///cv.txt");
    QTest::newRow("a real web page") << QStringLiteral("/site/page.html");
}

void TestDocumentWebViewScreen::tabStaysInsideTheViewer()
{
    QFETCH(QString, address);
    // Rows starting with /site/ are pages on this server; any other row is used as it stands.
    const bool page = address.startsWith(QLatin1String("/site/"));
    // optional, so the real engine starts only for the page row.
    std::optional<RealWebView> web;
    if (page)
        web.emplace();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // A line edit behind the viewer has focus first; the viewer has to take focus and keep Tab
    // from reaching it.
    auto* behind = new QLineEdit;
    column->addWidget(behind);
    column->addWidget(new QLineEdit);
    window.resize(500, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    behind->setFocus();
    DocumentWebViewScreen* screen
        = DocumentWebViewScreen::open(behind, page ? m_server->url(address) : address, QStringLiteral("CV"));
    if (page) {
        QSignalSpy adjusted(screen, &DocumentWebViewScreen::pageAdjusted);
        QVERIFY(adjusted.wait(60000));
    }
    QSet<const QWidget*> visited;
    // Four Tabs and four Backtabs, each sent to whichever widget has focus at that moment.
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab,
                              Qt::Key_Backtab, Qt::Key_Backtab}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        // Focus must stay on the screen or one of its descendants, and the failure message names
        // the widget that got it.
        QVERIFY2(focused == screen || screen->isAncestorOf(focused),
                 qPrintable(focused ? focused->metaObject()->className() : QStringLiteral("nothing")));
        visited.insert(focused);
    }
    // The back button has to be one of the focus stops reached.
    QVERIFY(visited.contains(screen->header()->backButton()));
    QVERIFY(!behind->hasFocus());
    delete screen;
}

void TestDocumentWebViewScreen::toastsShowOverTheViewer()
{
    // The manual clock lets the test move the toaster on by exactly its entry time instead of
    // waiting for it.
    ManualClock clock;
    testing::FakePlugins fakes;
    AppPlugins::install(&fakes.registry);
    // The application root, with its toaster, in a window; the viewer opens on the window.
    QWidget window;
    window.setPalette(AppTheme::light().palette());
    auto* root = new QWidget(&window);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(root);
    // The toaster and the viewer both live on root, so the check is that a toast still shows above
    // the open viewer.
    AppToaster* toaster = AppToaster::install(root);
    window.resize(480, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DocumentWebViewScreen* screen
        = DocumentWebViewScreen::open(root, m_server->url("/files/portfolio.png"), QStringLiteral("Portfolio"));
    auto* view = contentAs<DocumentImageView>(*screen);
    QVERIFY(view);
    // The picture may already be Ready, so the wait happens only when it is not.
    if (view->image()->state() != imagecache::CachedNetworkImage::State::Ready) {
        QSignalSpy loaded(view->image(), &imagecache::CachedNetworkImage::loaded);
        QVERIFY(loaded.wait(20000));
    }
    AppToast::showError(root, QStringLiteral("This application could not be updated"));
    // After exactly the entry time, one toast is present.
    clock.advance(AppToaster::kEnterMs);
    QCOMPARE(toaster->toasts().size(), 1);
    QVERIFY(testing::toastShowsOnTop(toaster->toasts().first()));
    testing::saveToastShot(&window, QStringLiteral("toast-over-document-viewer"));
    delete screen;
}

int main(int argc, char** argv)
{
    // A camera and a microphone for the engine to offer (a page asking for them is then asked
    // about, and denied, instead of finding none).
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --use-fake-device-for-media-stream");
    // The flag is already in the environment before the application and its web engine start; it
    // is appended to any flags set earlier.
    QApplication app(argc, argv);
    // The web engine and the PDF pages are modules of the program, found where the runner finds them.
    QCoreApplication::addLibraryPath(QStringLiteral(TALVINE_MODULE_DIR));
    TestDocumentWebViewScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_document_webview_screen.moc"
