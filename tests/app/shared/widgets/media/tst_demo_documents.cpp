// The demo workers' documents as a company opens them: the addresses the profile function gives
// lead to files the local backend stores, and each opens in the document viewer.

#include "imagecache/cached_network_image.h"
#include "local_backend.h"
#include "shared/widgets/media/document_viewer_parts.h"
#include "shared/widgets/media/document_webview_screen.h"
#include "shared/widgets/media/pdf_pages.h"
#include "wait_for_task.h"

#include <QApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

// Registers DocumentKind with Qt's meta-type system, so QTest::addColumn and QFETCH can carry it
// as a column of test data.
Q_DECLARE_METATYPE(talvine::DocumentKind)

using namespace talvine;
using namespace talvine::testing;

class TestDemoDocuments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void documentOpensInTheViewer_data();
    void documentOpensInTheViewer();

private:
    // The address of the worker's document of that type, as the company's profile view gets it.
    QString documentAddress(const QString& workerId, const QString& type);

    // The company's client, made once in initTestCase and shared by every data row;
    // documentAddress dereferences it, so it has to exist before any row runs.
    std::unique_ptr<BackendClient> m_company;
};

void TestDemoDocuments::initTestCase()
{
    // Signing in once as the demo company makes every later profile-function call run as that
    // company.
    m_company = std::make_unique<BackendClient>();
    m_company->signIn(demo::companyDardania.email);
}

QString TestDemoDocuments::documentAddress(const QString& workerId, const QString& type)
{
    // Invokes the profile function for one worker and blocks until the task ends, turning the
    // asynchronous call into a plain response.
    const supabase::FunctionResponse detail
        = waitForTask((*m_company)
                          ->functions()
                          .invoke(QStringLiteral("company-worker-profile-detail"),
                                  QJsonObject{{QStringLiteral("workerId"), workerId}}));
    // Takes the first document whose type matches; a missing "documents" key reads as an empty
    // array, so the loop finds nothing.
    for (const QJsonValue& document : detail.data.toObject().value(QStringLiteral("documents")).toArray()) {
        if (document.toObject().value(QStringLiteral("type")).toString() == type)
            return document.toObject().value(QStringLiteral("legacy_url")).toString();
    }
    // No document of that type gives an empty string, which the test's prefix check then prints as
    // the failing address.
    return {};
}

void TestDemoDocuments::documentOpensInTheViewer_data()
{
    QTest::addColumn<QString>("workerId");
    QTest::addColumn<QString>("type");
    QTest::addColumn<DocumentKind>("kind");
    // Each row pairs a worker and a document type with the viewer kind its stored file should
    // produce; both ID cards expect image, whether the file is a JPEG or a PNG.
    QTest::newRow("CV, a PDF") << demo::workerArta.id << QStringLiteral("cv") << DocumentKind::pdf;
    QTest::newRow("diploma, a PDF") << demo::workerMira.id << QStringLiteral("school_diploma") << DocumentKind::pdf;
    QTest::newRow("ID card, a JPEG") << demo::workerArta.id << QStringLiteral("id_card") << DocumentKind::image;
    QTest::newRow("ID card, a PNG") << demo::workerJonas.id << QStringLiteral("id_card") << DocumentKind::image;
}

void TestDemoDocuments::documentOpensInTheViewer()
{
    QFETCH(QString, workerId);
    QFETCH(QString, type);
    QFETCH(DocumentKind, kind);
    const QString address = documentAddress(workerId, type);
    // The address must lie under the local backend's URL, so the row opens a file the local
    // backend stores.
    QVERIFY2(address.startsWith(localBackendUrl().toString()), qPrintable(address));

    DocumentWebViewScreen screen(address, type);
    screen.resize(480, 640);
    screen.show();
    QVERIFY(screen.kind() == kind);
    if (kind == DocumentKind::pdf) {
        auto* pdf = qobject_cast<DocumentPdfView*>(screen.content());
        QVERIFY(pdf);
        QSignalSpy states(pdf, &DocumentPdfView::stateChanged);
        // The spy is made before the state is read, so a change in between is still caught; if the
        // PDF is already past loading, the wait is skipped, otherwise one state change within 30 s
        // is needed.
        QVERIFY(pdf->state() != DocumentPdfView::State::loading || states.wait(30000));
        QVERIFY2(pdf->state() == DocumentPdfView::State::ready, qPrintable(pdf->errorText()));
        // Each demo PDF is expected to be exactly one page.
        QCOMPARE(pdf->pages()->pageCount(), 1);
    } else {
        auto* view = qobject_cast<DocumentImageView*>(screen.content());
        QVERIFY(view);
        QSignalSpy loaded(view->image(), &imagecache::CachedNetworkImage::loaded);
        // Same pattern as for the PDF: either the picture is already Ready, or a loaded signal
        // must arrive within 30 s.
        QVERIFY(view->image()->state() == imagecache::CachedNetworkImage::State::Ready || loaded.wait(30000));
        QCOMPARE(view->image()->state(), imagecache::CachedNetworkImage::State::Ready);
    }
    // Once the content has loaded, no error view may remain on the screen.
    QVERIFY(!screen.errorView());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The module directory is added before any test runs, so the screen can find the modules it
    // loads at run time.
    QCoreApplication::addLibraryPath(QStringLiteral(TALVINE_MODULE_DIR));
    TestDemoDocuments test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_demo_documents.moc"
