#include "core/di/app_plugins.h"
#include "core/theme/app_theme.h"
#include "fake_plugins.h"
#include "imagecache/cached_network_image.h"
#include "shared/services/app_image_cache.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/media/document_viewer_parts.h"
#include "shared/widgets/media/document_webview_screen.h"
#include "shared/widgets/media/interactive_viewer.h"
#include "shared/widgets/media/pdf_pages.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "web_view_plugin.h"

#include <QBuffer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QPainter>
#include <QPdfView>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace talvine;

namespace {

QByteArray makePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter p(&writer);
    p.drawText(200, 200, QStringLiteral("Curriculum vitae"));
    writer.newPage();
    p.drawText(200, 200, QStringLiteral("Page two"));
    p.end();
    return bytes;
}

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
        m_server.route(QStringLiteral("/files/<arg>"), [this](const QString& name) {
            ++hits[name];
            if (failing.contains(name))
                return QHttpServerResponse(QByteArrayLiteral("text/plain"), QByteArrayLiteral("down"),
                                           QHttpServerResponse::StatusCode::InternalServerError);
            if (name.endsWith(QLatin1String(".pdf")))
                return QHttpServerResponse(QByteArrayLiteral("application/pdf"), pdf);
            return QHttpServerResponse(QByteArrayLiteral("image/png"), makePng(QColor(0x2F, 0x6B, 0xFF)));
        });
        m_server.route(QStringLiteral("/site/<arg>"), [this](const QString& name) {
            ++hits[name];
            const QByteArray head = name == QLatin1String("with-meta.html")
                ? QByteArrayLiteral("<meta name=\"viewport\" content=\"width=1200\">")
                : QByteArray();
            return QHttpServerResponse(QByteArrayLiteral("text/html"),
                                       "<!doctype html><html><head><title>Page</title>" + head
                                           + "</head><body><p style=\"width:2000px\">Portfolio</p></body></html>");
        });
        port = m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }

    QByteArray pdf = makePdf();
    QSet<QString> failing;
    QHash<QString, int> hits;
    quint16 port = 0;

private:
    QHttpServer m_server;
};

template <class T> T* contentAs(DocumentWebViewScreen& screen)
{
    return qobject_cast<T*>(screen.content());
}

// Runs a script in the page and returns its result.
QString evaluate(plugins::WebViewController* controller, const QString& script)
{
    QString result = QStringLiteral("<no answer>");
    QEventLoop loop;
    controller->runJavaScript(script, [&](const QString& value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);  // a guard; the answer ends the wait
    loop.exec();
    return result;
}

}  // namespace

class TestDocumentWebViewScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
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

private:
    DocumentServer* m_server = nullptr;
};

void TestDocumentWebViewScreen::initTestCase()
{
    AppTheme::apply(Brightness::light);
    m_server = new DocumentServer;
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
    QCOMPARE(pdf->state(), DocumentPdfView::State::loading);
    QSignalSpy states(pdf, &DocumentPdfView::stateChanged);
    QVERIFY(states.wait(20000));
    QCOMPARE(pdf->state(), DocumentPdfView::State::ready);
    QCOMPARE(pdf->pages()->pageCount(), 2);
    auto* pages = qobject_cast<QPdfView*>(pdf->pages()->widget());
    QVERIFY(pages);
    QCOMPARE(pages->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    QCOMPARE(pages->pageMode(), QPdfView::PageMode::MultiPage);
    QVERIFY(!screen.isProgressBarVisible());
    QCoreApplication::processEvents();
    const QImage image = pages->viewport()->grab().toImage();
    const QColor page = image.pixelColor(image.width() / 2, image.height() / 3);
    QCOMPARE(page.rgb(), QColor(Qt::white).rgb());
    QCOMPARE(m_server->hits.value("cv.pdf"), 1);
}

void TestDocumentWebViewScreen::failedPdfShowsTheErrorAndRetryLoadsAgain()
{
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
    QVERIFY2(error->detail().contains("500"), qPrintable(error->detail()));

    m_server->failing.remove("later.pdf");
    QPointer<DocumentPdfView> old = pdf;
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    QCOMPARE(screen.reloadCount(), 1);
    auto* again = contentAs<DocumentPdfView>(screen);
    QVERIFY(again && again != old.data());
    QSignalSpy ready(again, &DocumentPdfView::stateChanged);
    QVERIFY(ready.wait(20000));
    QCOMPARE(again->state(), DocumentPdfView::State::ready);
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
    QCOMPARE(image->fit(), imagecache::CachedNetworkImage::Fit::Contain);
    QCOMPARE(image->cacheKey(), address);
    // The file now sits in the app's own cache under the address.
    QCOMPARE(AppImageCacheManager::instance().entryCount() > 0, true);
    // The picture fills the box and zooms and pans in the viewer.
    InteractiveViewer* viewer = view->viewer();
    QCOMPARE(image->size(), viewer->size());
    QWheelEvent wheel(QPointF(100, 100), viewer->mapToGlobal(QPointF(100, 100)), {}, QPoint(0, 120 * 10), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer, &wheel);
    QCOMPARE(viewer->scale(), InteractiveViewer::kMaxScale);
    QCOMPARE(image->size(), (QSizeF(viewer->size()) * InteractiveViewer::kMaxScale).toSize());
    QVERIFY(image->geometry().contains(viewer->rect()));
    viewer->panBy(QPointF(10000, 10000));  // never past the edge
    QCOMPARE(image->pos(), QPoint(0, 0));
}

void TestDocumentWebViewScreen::failedImageShowsTheErrorAndRetryRebuildsIt()
{
    m_server->failing.insert("flaky.png");
    DocumentWebViewScreen screen(m_server->url("/files/flaky.png"), QStringLiteral("ID card"));
    screen.resize(420, 640);
    screen.show();
    auto* view = contentAs<DocumentImageView>(screen);
    QSignalSpy failed(view->image(), &imagecache::CachedNetworkImage::failed);
    QVERIFY(failed.wait(20000));
    DocumentErrorView* error = screen.errorView();
    QVERIFY(error);
    QVERIFY(error->isVisible());
    QCOMPARE(error->detail(), view->image()->errorText());
    QCOMPARE(m_server->hits.value("flaky.png"), 1);

    m_server->failing.remove("flaky.png");
    QPointer<DocumentImageView> old = view;
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    auto* rebuilt = contentAs<DocumentImageView>(screen);
    QVERIFY(rebuilt && rebuilt != old.data());
    QCOMPARE(screen.reloadCount(), 1);
    QSignalSpy loaded(rebuilt->image(), &imagecache::CachedNetworkImage::loaded);
    QVERIFY(loaded.wait(20000));
    QCOMPARE(m_server->hits.value("flaky.png"), 2);
    QVERIFY(!screen.errorView());
}

void TestDocumentWebViewScreen::refusedAddressesShowTheErrorAndLoadNothing_data()
{
    QTest::addColumn<QString>("address");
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
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    QVERIFY(screen.errorView());
    QCOMPARE(screen.errorView()->detail(), DocumentWebViewScreen::refusedAddressText());
    QVERIFY(!fakes.webView->last);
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
    auto record = fakes.webView->last;
    QVERIFY(record);
    QCOMPARE(record->loads, QList<QUrl>{QUrl(address)});
    QCOMPARE(screen.content(), screen.webController()->widget());
    QCOMPARE(screen.progress(), 0);
    QVERIFY(!screen.isProgressBarVisible());

    record->callbacks.onPageStarted(QUrl(address));
    record->callbacks.onProgress(40);
    QVERIFY(screen.isProgressBarVisible());
    record->callbacks.onProgress(100);  // the page reports done, but it is not adjusted yet
    QVERIFY(!screen.isProgressBarVisible());
    record->callbacks.onProgress(70);
    QSignalSpy adjusted(&screen, &DocumentWebViewScreen::pageAdjusted);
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
    QCOMPARE(fakes.webView->last, record);
    QCOMPARE(record->loads.size(), 2);
    QCOMPARE(screen.errorText(), QString());
    QCOMPARE(screen.content(), screen.webController()->widget());
    QCOMPARE(screen.progress(), 0);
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
    registry.add(QString::fromLatin1(plugins::WebViewFactory::kKey), std::make_unique<desktop::WebViewPlugin>());
    AppPlugins::install(&registry);

    DocumentWebViewScreen screen(m_server->url("/site/" + page), QStringLiteral("Portfolio"));
    screen.resize(480, 640);
    screen.show();
    QSignalSpy adjusted(&screen, &DocumentWebViewScreen::pageAdjusted);
    QVERIFY(adjusted.wait(60000));
    QCOMPARE(screen.progress(), 100);
    QVERIFY(!screen.isProgressBarVisible());
    QVERIFY(!screen.errorView());

    plugins::WebViewController* web = screen.webController();
    const QString countStyles = QStringLiteral("document.querySelectorAll('#talvine-mobile-webview-fix').length");
    const QString countMetas = QStringLiteral("document.querySelectorAll('meta[name=\"viewport\"]').length");
    const QString firstMeta
        = QStringLiteral("document.querySelector('meta[name=\"viewport\"]').getAttribute('content')");
    QCOMPARE(evaluate(web, countStyles), QStringLiteral("1"));
    QCOMPARE(evaluate(web, countMetas), QStringLiteral("1"));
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
    QCOMPARE(m_server->hits.value(page), 2);
}

void TestDocumentWebViewScreen::backActionAsksToClose()
{
    QWidget window;
    window.resize(500, 700);
    window.show();
    QPointer<DocumentWebViewScreen> screen
        = DocumentWebViewScreen::open(&window, QStringLiteral("file:///x"), QStringLiteral("Document"));
    QCOMPARE(screen->geometry(), window.rect());
    window.resize(640, 700);
    QCOMPARE(screen->geometry(), window.rect());
    QSignalSpy closing(screen.data(), &DocumentWebViewScreen::closeRequested);
    QTest::mouseClick(screen->header()->backButton(), Qt::LeftButton);
    QCOMPARE(closing.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(screen.isNull());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The web engine and the PDF pages are modules of the program, found where the runner finds them.
    QCoreApplication::addLibraryPath(QStringLiteral(TALVINE_MODULE_DIR));
    TestDocumentWebViewScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_document_webview_screen.moc"
