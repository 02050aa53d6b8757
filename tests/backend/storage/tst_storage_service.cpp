#include "backend_test_client.h"

#include <QTest>

using talvine::testing::BackendTestClient;
using talvine::testing::HttpReply;

namespace {

const QString kWorker = QStringLiteral("blerim.gashi@demo.talvine.local");
const QString kOtherWorker = QStringLiteral("dren.berisha@demo.talvine.local");

}  // namespace

class TestStorageService : public QObject {
    Q_OBJECT

private:
    BackendTestClient client;
    QJsonObject session;
    QString userId;

    BackendTestClient::Headers as(const QJsonObject& s, BackendTestClient::Headers extra = {})
    {
        auto headers = BackendTestClient::bearer(s);
        headers.append(extra);
        return headers;
    }

    // A fresh object name in the user's own folder.
    QString ownName(const char* suffix) const
    {
        return userId + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::Id128).left(10) + QLatin1String(suffix);
    }

    HttpReply readPublic(const QString& name)
    {
        return client.send("GET", QStringLiteral("/storage/v1/object/public/uploads/") + name, {}, {}, false);
    }

    static void compareError(const HttpReply& reply, const char* statusCode, const char* code)
    {
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().value("statusCode").toString(), QLatin1String(statusCode));
        QCOMPARE(reply.json().value("code").toString(), QLatin1String(code));
        QVERIFY(!reply.json().value("message").toString().isEmpty());
    }

private slots:
    void initTestCase()
    {
        session = client.signIn(kWorker);
        userId = session.value("user").toObject().value("id").toString();
    }

    void rawUploadServesStoredTypeAndLifetime()
    {
        const QString name = QStringLiteral("cv/") + userId + QStringLiteral(".PDF");
        const auto upload = client.send("POST", QStringLiteral("/storage/v1/object/uploads/") + name, "%PDF-1.4 first",
                                        as(session, {{"Content-Type", "application/pdf"}, {"cache-control", "max-age=3600"},
                                                     {"x-upsert", "true"}}));
        QCOMPARE(upload.status, 200);
        QCOMPARE(upload.json().value("Key").toString(), QStringLiteral("uploads/") + name);
        const QString id = upload.json().value("Id").toString();
        QVERIFY(!QUuid::fromString(id).isNull());

        const auto read = readPublic(name);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.body, QByteArray("%PDF-1.4 first"));
        QCOMPARE(read.header("content-type"), QByteArray("application/pdf"));
        QCOMPARE(read.header("cache-control"), QByteArray("max-age=3600"));

        // An upsert replaces the bytes behind the same address and keeps the object.
        const auto again = client.send("POST", QStringLiteral("/storage/v1/object/uploads/") + name, "%PDF-1.4 second",
                                       as(session, {{"Content-Type", "application/pdf"}, {"x-upsert", "true"}}));
        QCOMPARE(again.status, 200);
        QCOMPARE(again.json().value("Id").toString(), id);
        QCOMPARE(readPublic(name).body, QByteArray("%PDF-1.4 second"));
    }

    void multipartUploadUsesPartTypeAndCacheField()
    {
        const QString name = ownName(".png");
        const QByteArray body = "--XyZ\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n120\r\n"
                                "--XyZ\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
                                "Content-Type: image/png\r\n\r\nPNGDATA\r\n--XyZ--\r\n";
        const auto upload = client.send("POST", QStringLiteral("/storage/v1/object/uploads/") + name, body,
                                        as(session, {{"Content-Type", "multipart/form-data; boundary=XyZ"}}));
        QCOMPARE(upload.status, 200);
        const auto read = readPublic(name);
        QCOMPARE(read.body, QByteArray("PNGDATA"));
        QCOMPARE(read.header("content-type"), QByteArray("image/png"));
        QCOMPARE(read.header("cache-control"), QByteArray("max-age=120"));
    }

    void duplicateWithoutUpsertIsRefused()
    {
        const QString name = ownName(".txt");
        const auto path = QStringLiteral("/storage/v1/object/uploads/") + name;
        QCOMPARE(client.send("POST", path, "one", as(session, {{"Content-Type", "text/plain"}})).status, 200);
        const auto duplicate = client.send("POST", path, "two", as(session, {{"Content-Type", "text/plain"}}));
        compareError(duplicate, "409", "KeyAlreadyExists");
        QCOMPARE(duplicate.json().value("error").toString(), QStringLiteral("Duplicate"));
        QCOMPARE(readPublic(name).body, QByteArray("one"));
    }

    void putReplacesOnlyExistingObjects()
    {
        const QString name = ownName(".txt");
        const auto path = QStringLiteral("/storage/v1/object/uploads/") + name;
        compareError(client.send("PUT", path, "x", as(session, {{"Content-Type", "text/plain"}})), "404", "NoSuchKey");
        QCOMPARE(client.send("POST", path, "old", as(session, {{"Content-Type", "text/plain"}})).status, 200);
        QCOMPARE(client.send("PUT", path, "new", as(session, {{"Content-Type", "text/csv"}})).status, 200);
        const auto read = readPublic(name);
        QCOMPARE(read.body, QByteArray("new"));
        QCOMPARE(read.header("content-type"), QByteArray("text/csv"));
    }

    void writesOutsideOwnNamesAreRefused_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("nameKind");
        QTest::addColumn<QString>("statusCode");
        QTest::newRow("another user's cv name") << "self" << "other-cv" << "403";
        QTest::newRow("another user's folder") << "self" << "other-folder" << "403";
        QTest::newRow("a name of nobody's") << "self" << "loose" << "403";
        QTest::newRow("anonymous") << "anon" << "own-folder" << "403";
    }

    void writesOutsideOwnNamesAreRefused()
    {
        QFETCH(QString, who);
        QFETCH(QString, nameKind);
        QFETCH(QString, statusCode);
        const QString otherId = client.signIn(kOtherWorker).value("user").toObject().value("id").toString();
        const QString name = nameKind == QLatin1String("other-cv")       ? QStringLiteral("cv/") + otherId + QStringLiteral(".pdf")
                             : nameKind == QLatin1String("other-folder") ? otherId + QStringLiteral("/x.png")
                             : nameKind == QLatin1String("loose")        ? QStringLiteral("shared.png")
                                                                         : ownName(".png");
        BackendTestClient::Headers headers{{"Content-Type", "image/png"}, {"x-upsert", "true"}};
        if (who == QLatin1String("self"))
            headers = as(session, headers);
        const auto reply = client.send("POST", QStringLiteral("/storage/v1/object/uploads/") + name, "x", headers);
        compareError(reply, qPrintable(statusCode), "AccessDenied");
    }

    void overwritingSomeoneElsesObjectIsRefused()
    {
        const QJsonObject other = client.signIn(kOtherWorker);
        const QString otherId = other.value("user").toObject().value("id").toString();
        const QString name = otherId + QStringLiteral("/keep.txt");
        const auto path = QStringLiteral("/storage/v1/object/uploads/") + name;
        QCOMPARE(client.send("POST", path, "theirs", as(other, {{"Content-Type", "text/plain"}, {"x-upsert", "true"}})).status, 200);
        compareError(client.send("PUT", path, "mine", as(session, {{"Content-Type", "text/plain"}})), "404", "NoSuchKey");
        compareError(client.send("POST", path, "mine", as(session, {{"Content-Type", "text/plain"}, {"x-upsert", "true"}})), "403",
                     "AccessDenied");
        QCOMPARE(readPublic(name).body, QByteArray("theirs"));
    }

    void badAddressesAndBodies_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("statusCode");
        QTest::addColumn<QString>("code");
        // Sent as written: clients would resolve the dot segments themselves.
        QTest::newRow("parent segment") << QByteArray("POST") << "uploads/OWN/../../../etc/passwd" << QByteArray("text/plain") << "400" << "InvalidKey";
        QTest::newRow("encoded parent segment") << QByteArray("POST") << "uploads/%2E%2E/x" << QByteArray("text/plain") << "400" << "InvalidKey";
        QTest::newRow("absolute name") << QByteArray("POST") << "uploads//etc/passwd" << QByteArray("text/plain") << "400" << "InvalidKey";
        QTest::newRow("missing bucket") << QByteArray("POST") << "nobucket/OWN/x.txt" << QByteArray("text/plain") << "404" << "NoSuchBucket";
        QTest::newRow("multipart without file") << QByteArray("POST") << "uploads/OWN/y.txt" << QByteArray("multipart/form-data; boundary=q") << "400" << "InvalidRequest";
        QTest::newRow("header injection type") << QByteArray("POST") << "uploads/OWN/z.txt" << QByteArray("text/html\x01") << "415" << "InvalidMimeType";
        QTest::newRow("public read of a parent segment") << QByteArray("GET") << "public/uploads/a/%2e%2E/b" << QByteArray() << "400" << "InvalidKey";
        QTest::newRow("public read of a missing object") << QByteArray("GET") << "public/uploads/nothing/here.png" << QByteArray() << "404" << "NoSuchKey";
        QTest::newRow("public read of a missing bucket") << QByteArray("GET") << "public/secret/a.png" << QByteArray() << "404" << "NoSuchBucket";
    }

    void badAddressesAndBodies()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, statusCode);
        QFETCH(QString, code);
        path.replace(QLatin1String("OWN"), userId);
        BackendTestClient::Headers headers;
        if (!contentType.isEmpty())
            headers.append(std::pair<QByteArray, QByteArray>("Content-Type", contentType));
        headers.append(BackendTestClient::bearer(session));
        const auto reply = client.sendRaw(method, "/storage/v1/object/" + path.toUtf8(),
                                       contentType.startsWith("multipart") ? QByteArray("--q\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n1\r\n--q--") : QByteArray("x"),
                                          headers);
        compareError(reply, qPrintable(statusCode), qPrintable(code));
    }

    void keysAreChecked()
    {
        const auto noKey = client.send("POST", QStringLiteral("/storage/v1/object/uploads/") + ownName(".txt"), "x",
                                       {{"Content-Type", "text/plain"}}, false);
        QCOMPARE(noKey.status, 401);
        const auto forged = client.send("POST", QStringLiteral("/storage/v1/object/uploads/") + ownName(".txt"), "x",
                                        {{"Content-Type", "text/plain"}, {"Authorization", "Bearer a.b.c"}});
        compareError(forged, "403", "InvalidJWT");
    }
};

QTEST_GUILESS_MAIN(TestStorageService)
#include "tst_storage_service.moc"
