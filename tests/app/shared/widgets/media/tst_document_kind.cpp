/*
 * Table-driven checks for two free functions. documentKindOf picks pdf, image or web from the
 * extension of the address's path alone, ignoring case, query and fragment, and falling back to
 * web. isOpenableDocumentAddress lets only http and https addresses that have a host through. Each
 * test slot reads its rows from the _data slot of the same name.
 */
#include "shared/widgets/media/document_kind.h"

#include <QTest>

using namespace talvine;

// Lets DocumentKind serve as a QTest column type.
Q_DECLARE_METATYPE(talvine::DocumentKind)

class TestDocumentKind : public QObject {
    Q_OBJECT
private slots:
    void kindFromThePathAlone_data();
    void kindFromThePathAlone();
    void onlyWebAddressesOpen_data();
    void onlyWebAddressesOpen();
};

void TestDocumentKind::kindFromThePathAlone_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<DocumentKind>("kind");
    QTest::newRow("pdf") << "https://files.example.com/cv.pdf" << DocumentKind::pdf;
    QTest::newRow("PDF in capitals") << "https://files.example.com/CV.PDF" << DocumentKind::pdf;
    QTest::newRow("pdf with a query") << "https://x.example/a/cv.pdf?token=abc" << DocumentKind::pdf;
    // Only the path counts: an extension that appears only in the query or the fragment gives web,
    // and so does a trailing slash, because it turns cv.pdf into a folder.
    QTest::newRow("pdf only in the query") << "https://x.example/view?file=cv.pdf" << DocumentKind::web;
    QTest::newRow("pdf only in the fragment") << "https://x.example/view#cv.pdf" << DocumentKind::web;
    QTest::newRow("pdf folder") << "https://x.example/cv.pdf/" << DocumentKind::web;
    QTest::newRow("png") << "https://x.example/photo.png" << DocumentKind::image;
    QTest::newRow("JPG") << "https://x.example/photo.JPG" << DocumentKind::image;
    QTest::newRow("jpeg") << "https://x.example/photo.jpeg" << DocumentKind::image;
    QTest::newRow("webp") << "https://x.example/p.webp" << DocumentKind::image;
    QTest::newRow("gif") << "https://x.example/p.gif" << DocumentKind::image;
    QTest::newRow("bmp") << "https://x.example/p.bmp" << DocumentKind::image;
    QTest::newRow("heic") << "https://x.example/p.heic" << DocumentKind::image;
    QTest::newRow("heif") << "https://x.example/p.HEIF" << DocumentKind::image;
    QTest::newRow("jfif") << "https://x.example/p.jfif" << DocumentKind::image;
    // SVG is not among the image extensions and opens as a web page.
    QTest::newRow("svg is a page") << "https://x.example/p.svg" << DocumentKind::web;
    QTest::newRow("image only in the query") << "https://x.example/img?name=p.png" << DocumentKind::web;
    // Even text that QUrl cannot parse is classified by how it ends, and still without regard to
    // case.
    QTest::newRow("does not parse, ends with .png") << "http://exa mple.com:port/p.png" << DocumentKind::image;
    QTest::newRow("does not parse, ends with .PDF") << "https://[broken/cv.PDF" << DocumentKind::pdf;
    QTest::newRow("plain page") << "https://linkedin.com/in/ada" << DocumentKind::web;
    // An empty address falls back to web.
    QTest::newRow("empty") << "" << DocumentKind::web;
}

void TestDocumentKind::kindFromThePathAlone()
{
    QFETCH(QString, address);
    QFETCH(DocumentKind, kind);
    // Compares through toString, so a failure prints readable kind names rather than enum numbers.
    QCOMPARE(toString(documentKindOf(address)), toString(kind));
}

void TestDocumentKind::onlyWebAddressesOpen_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://x.example/cv.pdf" << true;
    QTest::newRow("http") << "http://127.0.0.1:8080/a.png" << true;
    // The scheme check ignores case.
    QTest::newRow("scheme in capitals") << "HTTPS://x.example/" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("file pdf") << "file:///home/ada/cv.pdf" << false;
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << false;
    QTest::newRow("javascript") << "javascript:alert(document.cookie)" << false;
    QTest::newRow("ftp") << "ftp://x.example/cv.pdf" << false;
    QTest::newRow("app scheme") << "talvine://auth?code=1" << false;
    QTest::newRow("no scheme") << "www.example.com/cv.pdf" << false;
    QTest::newRow("relative") << "/uploads/cv.pdf" << false;
    // An https scheme with no host is refused as well.
    QTest::newRow("no host") << "https:///cv.pdf" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDocumentKind::onlyWebAddressesOpen()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    // Each address is parsed with QUrl first, so the function judges the parsed URL rather than
    // the raw text.
    QCOMPARE(isOpenableDocumentAddress(QUrl(address)), opens);
}

QTEST_MAIN(TestDocumentKind)
#include "tst_document_kind.moc"
