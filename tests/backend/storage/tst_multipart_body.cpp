/*
 * Checks parseMultipart: a well-formed form-data body gives each part's name, optional filename
 * and type, with its bytes read back through dataIn, while each malformed row gives no value.
 */
#include "storage/multipart_body.h"

#include <QTest>

using namespace talvine::backend;

class TestMultipartBody : public QObject {
    Q_OBJECT

private slots:
    void partsOfAnUpload()
    {
        // As a fetch FormData body: the cache field, then the file part with an empty field name.
        static const char raw[] = "--b0und\r\n"
                                  "Content-Disposition: form-data; name=\"cacheControl\"\r\n\r\n"
                                  "3600\r\n"
                                  "--b0und\r\n"
                                  "Content-Disposition: form-data; name=\"\"; filename=\"cv;1.pdf\"\r\n"
                                  "Content-Type: application/pdf\r\n\r\n"
                                  "%PDF\r\n--not-the-boundary\r\nbinary\x00tail\r\n"
                                  "--b0und--\r\n";
        // The content holds a line that looks like a boundary but uses another token, and a NUL
        // byte; sizeof minus one keeps everything up to the end.
        static const char content[] = "%PDF\r\n--not-the-boundary\r\nbinary\x00tail";
        // Building from an explicit length keeps the NUL byte and what follows it.
        const QByteArray body(raw, sizeof(raw) - 1);
        // The boundary is quoted inside the Content-Type header.
        const auto parts = parseMultipart("multipart/form-data; boundary=\"b0und\"", body);
        QVERIFY(parts.has_value());
        QCOMPARE(parts->size(), 2);
        QCOMPARE(parts->at(0).name, QStringLiteral("cacheControl"));
        QVERIFY(!parts->at(0).filename);
        QCOMPARE(parts->at(0).dataIn(body), QByteArray("3600"));
        QCOMPARE(parts->at(1).name, QString());
        // The semicolon inside the quoted filename stays part of the name.
        QCOMPARE(parts->at(1).filename.value_or(QString()), QStringLiteral("cv;1.pdf"));
        QCOMPARE(parts->at(1).contentType, QByteArray("application/pdf"));
        QCOMPARE(parts->at(1).dataIn(body), QByteArray(content, sizeof(content) - 1));
    }

    // Each row breaks a single step: the header, a boundary that never appears, a missing end,
    // headers with no blank line, a part without a disposition, or an unclosed quote.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no boundary") << QByteArray("multipart/form-data") << QByteArray("--x\r\n\r\n--x--");
        QTest::newRow("not multipart") << QByteArray("application/json; boundary=x") << QByteArray("{}");
        QTest::newRow("boundary never appears") << QByteArray("multipart/form-data; boundary=x") << QByteArray("hello");
        QTest::newRow("unterminated part")
            << QByteArray("multipart/form-data; boundary=x")
            << QByteArray("--x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nabc");
        QTest::newRow("headers never end") << QByteArray("multipart/form-data; boundary=x")
                                           << QByteArray("--x\r\nContent-Disposition: form-data; name=\"a\"");
        QTest::newRow("part without disposition") << QByteArray("multipart/form-data; boundary=x")
                                                  << QByteArray("--x\r\nContent-Type: text/plain\r\n\r\nabc\r\n--x--");
        QTest::newRow("unclosed quote") << QByteArray("multipart/form-data; boundary=\"x") << QByteArray("--x--");
    }

    void malformed()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QVERIFY(!parseMultipart(contentType, body).has_value());
    }
};

QTEST_GUILESS_MAIN(TestMultipartBody)
#include "tst_multipart_body.moc"
