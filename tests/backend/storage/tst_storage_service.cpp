/*
 * Drives the storage endpoints of a running backend through BackendTestClient: raw and multipart
 * uploads, upsert and replace, public reads with the stored type and cache lifetime, owner rules
 * for writes and deletes, refused addresses and bodies, and large streamed uploads. initTestCase
 * signs in one user whose session and id every test uses, and tests that need a second owner sign
 * in the other account. Most objects get fresh random names so tests do not clash; the first test
 * reuses one fixed name through upsert.
 */
#include "backend_test_client.h"

#include <QTest>

using talvine::testing::BackendTestClient;
using talvine::testing::HttpReply;

namespace {

// The account behind session and userId.
const QString kWorker = QStringLiteral("blerim.gashi@demo.talvine.local");
// The second owner, whose names the first user must not write or delete.
const QString kOtherWorker = QStringLiteral("dren.berisha@demo.talvine.local");

}  // namespace

class TestStorageService : public QObject {
    Q_OBJECT

private:
    BackendTestClient client;
    // Set once in initTestCase from the sign-in answer; its user.id becomes userId.
    QJsonObject session;
    QString userId;

    // Bearer headers for the given session, with any extra headers appended after them.
    BackendTestClient::Headers as(const QJsonObject& s, BackendTestClient::Headers extra = {})
    {
        auto headers = BackendTestClient::bearer(s);
        headers.append(extra);
        return headers;
    }

    // A fresh object name in the user's own folder.
    QString ownName(const char* suffix) const
    {
        // A name in the user's folder: the first 10 hex digits of a new UUID plus the suffix, such
        // as <userId>/1a2b3c4d5e.png.
        return userId + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::Id128).left(10) + QLatin1String(suffix);
    }

    HttpReply readPublic(const QString& name)
    {
        // Reads through the public address, passing the same final false argument that
        // keysAreChecked uses for its request without a key.
        return client.send("GET", QStringLiteral("/storage/v1/object/public/uploads/") + name, {}, {}, false);
    }

    // Every error asserted here arrives with HTTP status 400, while the intended status travels as
    // a string in the statusCode field, so a 404 or 403 is compared through the body.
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
        // A fixed name with an upper-case extension; upsert lets the test run again over an object
        // left by an earlier run.
        const QString name = QStringLiteral("cv/") + userId + QStringLiteral(".PDF");
        const auto upload = client.send(
            "POST", QStringLiteral("/storage/v1/object/uploads/") + name, "%PDF-1.4 first",
            as(session,
               {{"Content-Type", "application/pdf"}, {"cache-control", "max-age=3600"}, {"x-upsert", "true"}}));
        QCOMPARE(upload.status, 200);
        // Key is the bucket followed by the name, and Id must parse as a UUID.
        QCOMPARE(upload.json().value("Key").toString(), QStringLiteral("uploads/") + name);
        const QString id = upload.json().value("Id").toString();
        QVERIFY(!QUuid::fromString(id).isNull());

        const auto read = readPublic(name);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.body, QByteArray("%PDF-1.4 first"));
        QCOMPARE(read.header("content-type"), QByteArray("application/pdf"));
        // The cache lifetime given as a request header comes back on the public read.
        QCOMPARE(read.header("cache-control"), QByteArray("max-age=3600"));

        // An upsert replaces the bytes behind the same address and keeps the object.
        const auto again = client.send("POST", QStringLiteral("/storage/v1/object/uploads/") + name, "%PDF-1.4 second",
                                       as(session, {{"Content-Type", "application/pdf"}, {"x-upsert", "true"}}));
        QCOMPARE(again.status, 200);
        // The upsert keeps the same Id, and the next read shows the new bytes.
        QCOMPARE(again.json().value("Id").toString(), id);
        QCOMPARE(readPublic(name).body, QByteArray("%PDF-1.4 second"));
    }

    void multipartUploadUsesPartTypeAndCacheField()
    {
        const QString name = ownName(".png");
        // The cacheControl field value 120 is served as max-age=120, and the file part's own type
        // is what the read returns.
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
        // Without x-upsert a second POST is refused and the first bytes stay in place.
        const auto duplicate = client.send("POST", path, "two", as(session, {{"Content-Type", "text/plain"}}));
        compareError(duplicate, "409", "KeyAlreadyExists");
        QCOMPARE(duplicate.json().value("error").toString(), QStringLiteral("Duplicate"));
        QCOMPARE(readPublic(name).body, QByteArray("one"));
    }

    void putReplacesOnlyExistingObjects()
    {
        const QString name = ownName(".txt");
        const auto path = QStringLiteral("/storage/v1/object/uploads/") + name;
        // PUT only replaces: on a name with no object it is refused with NoSuchKey, and after the
        // POST it replaces both the bytes and the type.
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
        QTest::newRow("another user's cv name") << "self"
                                                << "other-cv"
                                                << "403";
        QTest::newRow("another user's folder") << "self"
                                               << "other-folder"
                                               << "403";
        QTest::newRow("a name of nobody's") << "self"
                                            << "loose"
                                            << "403";
        // The anonymous row uses a name in the user's own folder but sends no bearer header.
        QTest::newRow("anonymous") << "anon"
                                   << "own-folder"
                                   << "403";
    }

    void writesOutsideOwnNamesAreRefused()
    {
        QFETCH(QString, who);
        QFETCH(QString, nameKind);
        QFETCH(QString, statusCode);
        // The other account is signed in for every row to learn its id.
        const QString otherId = client.signIn(kOtherWorker).value("user").toObject().value("id").toString();
        const QString name = nameKind == QLatin1String("other-cv")
            ? QStringLiteral("cv/") + otherId + QStringLiteral(".pdf")
            : nameKind == QLatin1String("other-folder") ? otherId + QStringLiteral("/x.png")
            : nameKind == QLatin1String("loose")        ? QStringLiteral("shared.png")
                                                        : ownName(".png");
        // These headers carry no session; only the self rows add the bearer in front of them.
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
        QCOMPARE(client.send("POST", path, "theirs", as(other, {{"Content-Type", "text/plain"}, {"x-upsert", "true"}}))
                     .status,
                 200);
        // PUT on the other user's object answers NoSuchKey rather than AccessDenied, while POST
        // with upsert answers AccessDenied; in both cases the stored bytes stay.
        compareError(client.send("PUT", path, "mine", as(session, {{"Content-Type", "text/plain"}})), "404",
                     "NoSuchKey");
        compareError(
            client.send("POST", path, "mine", as(session, {{"Content-Type", "text/plain"}, {"x-upsert", "true"}})),
            "403", "AccessDenied");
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
        QTest::newRow("parent segment") << QByteArray("POST") << "uploads/OWN/../../../etc/passwd"
                                        << QByteArray("text/plain") << "400"
                                        << "InvalidKey";
        // A percent-encoded parent segment is refused just like a plain one.
        QTest::newRow("encoded parent segment")
            << QByteArray("POST") << "uploads/%2E%2E/x" << QByteArray("text/plain") << "400"
            << "InvalidKey";
        QTest::newRow("absolute name") << QByteArray("POST") << "uploads//etc/passwd" << QByteArray("text/plain")
                                       << "400"
                                       << "InvalidKey";
        // OWN is replaced with the user's id before sending.
        QTest::newRow("missing bucket") << QByteArray("POST") << "nobucket/OWN/x.txt" << QByteArray("text/plain")
                                        << "404"
                                        << "NoSuchBucket";
        // The multipart body sent for this row holds only the cacheControl field, no file part.
        QTest::newRow("multipart without file")
            << QByteArray("POST") << "uploads/OWN/y.txt" << QByteArray("multipart/form-data; boundary=q") << "400"
            << "InvalidRequest";
        // A Content-Type with a control byte is refused with status 415.
        QTest::newRow("header injection type")
            << QByteArray("POST") << "uploads/OWN/z.txt" << QByteArray("text/html\x01") << "415"
            << "InvalidMimeType";
        // Mixed-case percent encoding of the dots is refused as well.
        QTest::newRow("public read of a parent segment")
            << QByteArray("GET") << "public/uploads/a/%2e%2E/b" << QByteArray() << "400"
            << "InvalidKey";
        QTest::newRow("public read of a missing object")
            << QByteArray("GET") << "public/uploads/nothing/here.png" << QByteArray() << "404"
            << "NoSuchKey";
        QTest::newRow("public read of a missing bucket")
            << QByteArray("GET") << "public/secret/a.png" << QByteArray() << "404"
            << "NoSuchBucket";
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
        // sendRaw sends the path bytes as written, so dot segments and percent escapes reach the
        // server unresolved.
        const auto reply = client.sendRaw(
            method, "/storage/v1/object/" + path.toUtf8(),
            contentType.startsWith("multipart")
                ? QByteArray("--q\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n1\r\n--q--")
                : QByteArray("x"),
            headers);
        compareError(reply, qPrintable(statusCode), qPrintable(code));
    }

    // Pages and pictures a browser would run are read back as text, and no read may be sniffed
    // into something else or act with the API's origin.
    void activeTypesAreServedAsText_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("served");
        QTest::newRow("html") << QByteArray("text/html") << QByteArray("text/plain; charset=utf-8");
        // Type matching ignores case and parameters; the served type is always the fixed plain
        // text one.
        QTest::newRow("html with a charset, upper case")
            << QByteArray("TEXT/HTML; charset=utf-8") << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("xhtml") << QByteArray("application/xhtml+xml") << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("svg") << QByteArray("image/svg+xml") << QByteArray("text/plain; charset=utf-8");
        QTest::newRow("pdf keeps its type") << QByteArray("application/pdf") << QByteArray("application/pdf");
        QTest::newRow("png keeps its type") << QByteArray("image/png") << QByteArray("image/png");
    }
    void activeTypesAreServedAsText()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, served);
        // Every row uses an .html name, so the pdf and png rows show that the served type follows
        // the stored header, not the extension.
        const QString name = ownName(".html");
        const QByteArray page = "<html><script>alert(document.cookie)</script></html>";
        QCOMPARE(client
                     .send("POST", QStringLiteral("/storage/v1/object/uploads/") + name, page,
                           as(session, {{"Content-Type", stored}}))
                     .status,
                 200);
        const auto read = readPublic(name);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.body, page);
        QCOMPARE(read.header("content-type"), served);
        // These headers are expected on every read, including the pdf and png rows.
        QCOMPARE(read.header("x-content-type-options"), QByteArray("nosniff"));
        QVERIFY(read.header("content-security-policy").contains("sandbox"));
        QVERIFY(read.header("content-security-policy").contains("default-src 'none'"));
    }

    // Only an object's owner deletes it; one call names the object, the other a list of names.
    void ownersDeleteTheirObjects()
    {
        const QJsonObject other = client.signIn(kOtherWorker);
        const QString otherId = other.value("user").toObject().value("id").toString();
        const QString mine = ownName(".txt");
        const QString theirs = otherId + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::Id128).left(10)
            + QStringLiteral(".txt");
        const auto upload = [&](const QJsonObject& who, const QString& name) {
            return client
                .send("POST", QStringLiteral("/storage/v1/object/uploads/") + name, "x",
                      as(who, {{"Content-Type", "text/plain"}}))
                .status;
        };
        QCOMPARE(upload(session, mine), 200);
        QCOMPARE(upload(other, theirs), 200);

        // Deleting another user's object is refused whether the caller is signed in as someone
        // else or not signed in at all, and the object stays readable.
        compareError(client.send("DELETE", QStringLiteral("/storage/v1/object/uploads/") + theirs, {}, as(session)),
                     "403", "AccessDenied");
        compareError(client.send("DELETE", QStringLiteral("/storage/v1/object/uploads/") + theirs, {}, {}), "403",
                     "AccessDenied");
        QCOMPARE(readPublic(theirs).status, 200);

        const auto removed
            = client.send("DELETE", QStringLiteral("/storage/v1/object/uploads/") + mine, {}, as(session));
        QCOMPARE(removed.status, 200);
        // A single delete answers with a fixed message, and a second delete of the same name gets
        // NoSuchKey.
        QCOMPARE(removed.json(), (QJsonObject{{"message", "Successfully deleted"}}));
        compareError(readPublic(mine), "404", "NoSuchKey");
        compareError(client.send("DELETE", QStringLiteral("/storage/v1/object/uploads/") + mine, {}, as(session)),
                     "404", "NoSuchKey");
        compareError(client.send("DELETE", QStringLiteral("/storage/v1/object/nobucket/") + mine, {}, as(session)),
                     "404", "NoSuchBucket");

        // A list: the caller's own go, anyone else's and missing names stay out of the answer.
        const QString first = ownName("-1.txt");
        const QString second = ownName("-2.txt");
        QCOMPARE(upload(session, first), 200);
        QCOMPARE(upload(session, second), 200);
        // The list holds two of the user's objects, one of the other user's and one name that does
        // not exist.
        const QByteArray names
            = QJsonDocument(
                  QJsonObject{{"prefixes", QJsonArray{first, second, theirs, userId + QStringLiteral("/missing.txt")}}})
                  .toJson();
        // Without a session the list delete still answers 200 but removes nothing, so the array is
        // empty.
        const auto anonymous = client.send("DELETE", QStringLiteral("/storage/v1/object/uploads"), names,
                                           {{"Content-Type", "application/json"}});
        QCOMPARE(anonymous.status, 200);
        QCOMPARE(anonymous.array(), QJsonArray());
        // The answer holds only the objects removed, each with its bucket and owner.
        const auto listed = client.send("DELETE", QStringLiteral("/storage/v1/object/uploads"), names,
                                        as(session, {{"Content-Type", "application/json"}}));
        QCOMPARE(listed.status, 200);
        QStringList gone;
        for (const QJsonValue& object : listed.array()) {
            gone.append(object.toObject().value("name").toString());
            QCOMPARE(object.toObject().value("bucket_id").toString(), QStringLiteral("uploads"));
            QCOMPARE(object.toObject().value("owner").toString(), userId);
        }
        // Both lists are sorted because the order of the answer is not fixed.
        gone.sort();
        QStringList expected{first, second};
        expected.sort();
        QCOMPARE(gone, expected);
        compareError(readPublic(first), "404", "NoSuchKey");
        compareError(readPublic(second), "404", "NoSuchKey");
        QCOMPARE(readPublic(theirs).status, 200);
        // The other user removes its own object, leaving no shared state behind.
        QCOMPARE(client.send("DELETE", QStringLiteral("/storage/v1/object/uploads/") + theirs, {}, as(other)).status,
                 200);
    }

    // The body must be JSON with a non-empty prefixes array of strings; an unknown bucket gives
    // NoSuchBucket.
    void listDeletesCheckTheirBody_data()
    {
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("statusCode");
        QTest::addColumn<QString>("code");
        QTest::newRow("no list") << "uploads" << QByteArray(R"({"names":["a"]})") << "400"
                                 << "InvalidRequest";
        QTest::newRow("empty list") << "uploads" << QByteArray(R"({"prefixes":[]})") << "400"
                                    << "InvalidRequest";
        QTest::newRow("not names") << "uploads" << QByteArray(R"({"prefixes":[1]})") << "400"
                                   << "InvalidRequest";
        QTest::newRow("not json") << "uploads" << QByteArray("prefixes") << "400"
                                  << "InvalidRequest";
        QTest::newRow("missing bucket") << "nobucket" << QByteArray(R"({"prefixes":["a"]})") << "404"
                                        << "NoSuchBucket";
    }
    void listDeletesCheckTheirBody()
    {
        QFETCH(QString, bucket);
        QFETCH(QByteArray, body);
        QFETCH(QString, statusCode);
        QFETCH(QString, code);
        compareError(client.send("DELETE", QStringLiteral("/storage/v1/object/") + bucket, body,
                                 as(session, {{"Content-Type", "application/json"}})),
                     qPrintable(statusCode), qPrintable(code));
    }

    // Large bodies go to disk as they arrive, with a length or in chunks, and are stored whole.
    void largeUploadsAreStoredWhole_data()
    {
        QTest::addColumn<bool>("multipart");
        QTest::addColumn<bool>("chunked");
        QTest::newRow("raw, with a length") << false << false;
        QTest::newRow("raw, chunked") << false << true;
        QTest::newRow("multipart, with a length") << true << false;
        QTest::newRow("multipart, chunked") << true << true;
    }
    void largeUploadsAreStoredWhole()
    {
        QFETCH(bool, multipart);
        QFETCH(bool, chunked);
        // 3 MiB plus 17 bytes: the raw body is 3145745 bytes, sent as 31 chunks of 100000 and one
        // of 45745.
        QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) >> 3);
        QByteArray body = bytes;
        QByteArray type = "application/octet-stream";
        if (multipart) {
            // The same bytes wrapped as the file part of a form with a pdf type.
            body = "--bnd\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\nContent-Type: "
                   "application/pdf\r\n\r\n"
                + bytes + "\r\n--bnd--\r\n";
            type = "multipart/form-data; boundary=bnd";
        }
        const QString name = ownName(".bin");
        const QUrl base(client.baseUrl());
        // A raw socket sets the framing itself, Content-Length or chunked, which the client helper
        // does not expose.
        QTcpSocket socket;
        socket.connectToHost(base.host(), quint16(base.port()));
        QVERIFY(socket.waitForConnected(10000));
        // Connection: close makes the server end the connection after its answer, which ends the
        // read loop below.
        QByteArray head = "POST /storage/v1/object/uploads/" + name.toUtf8()
            + " HTTP/1.1\r\nHost: h\r\nConnection: close\r\napikey: " + client.anonKey() + "\r\nAuthorization: Bearer "
            + session.value("access_token").toString().toLatin1() + "\r\nContent-Type: " + type + "\r\n";
        if (chunked) {
            socket.write(head + "Transfer-Encoding: chunked\r\n\r\n");
            for (qsizetype at = 0; at < body.size(); at += 100000) {
                const QByteArray piece = body.mid(at, 100000);
                // Each chunk is its size in hex, a line break, the bytes and another line break.
                socket.write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
            }
            // The zero-size chunk ends the body.
            socket.write("0\r\n\r\n");
        } else {
            socket.write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
        QByteArray answer;
        // Reads until the server closes or stays silent for 30 seconds; the readAll after the loop
        // picks up bytes that arrived along with the close.
        while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000))
            answer += socket.readAll();
        answer += socket.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.left(300).constData());
        const auto read = readPublic(name);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.body.size(), bytes.size());
        QVERIFY(read.body == bytes);
        // A multipart upload takes its type from the part, a raw upload from the request header.
        QCOMPARE(read.header("content-type"),
                 multipart ? QByteArray("application/pdf") : QByteArray("application/octet-stream"));
    }

    void keysAreChecked()
    {
        const auto noKey = client.send("POST", QStringLiteral("/storage/v1/object/uploads/") + ownName(".txt"), "x",
                                       {{"Content-Type", "text/plain"}}, false);
        // Only the status is checked for the keyless request.
        QCOMPARE(noKey.status, 401);
        const auto forged = client.send("POST", QStringLiteral("/storage/v1/object/uploads/") + ownName(".txt"), "x",
                                        {{"Content-Type", "text/plain"}, {"Authorization", "Bearer a.b.c"}});
        // A bearer token of three dummy segments is refused with InvalidJWT.
        compareError(forged, "403", "InvalidJWT");
    }
};

QTEST_GUILESS_MAIN(TestStorageService)
#include "tst_storage_service.moc"
