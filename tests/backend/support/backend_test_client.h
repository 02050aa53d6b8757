/*
 * HttpReply holds the status, raw body and headers of one answer, with case-insensitive header
 * lookup and JSON views of the body. BackendTestClient reads the base URL and anonymous key from
 * the environment when it is constructed. send goes through QNetworkAccessManager and waits in a
 * nested event loop. sendRaw writes a hand-built HTTP/1.1 request over a TCP socket so the path
 * reaches the server unaltered. sendJson, signIn and bearer build on send, while the static
 * helpers read the fixture's state files to sign service keys and open one named database
 * connection that later calls reuse.
 */
#pragma once

// A blocking HTTP client for tests against the local backend of the LocalBackend fixture: the
// server's address and anonymous key come from the test environment, a service-role key is
// signed with the fixture's secret, and the fixture's database is reachable for arranging state.

#include "core/jwt.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <stdexcept>

namespace talvine::testing {

struct HttpReply {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    // Returns the first matching value, or an empty array when no header matches.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    // A body that does not parse as a JSON object yields an empty object rather than an error;
    // array() behaves the same for arrays.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
};

class BackendTestClient {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    BackendTestClient()
        : m_base(qEnvironmentVariable("TALVINE_TEST_BACKEND_URL")), m_anonKey(qgetenv("TALVINE_TEST_ANON_KEY"))
    {
        // Throwing here makes any test that builds a client fail at once when the fixture's
        // environment is missing.
        if (m_base.isEmpty() || m_anonKey.isEmpty())
            throw std::runtime_error("TALVINE_TEST_BACKEND_URL / TALVINE_TEST_ANON_KEY not set");
    }

    const QString& baseUrl() const { return m_base; }
    const QByteArray& anonKey() const { return m_anonKey; }

    static QByteArray readStateFile(const char* name)
    {
        // The state directory is a compile-time string literal joined with the file name; trimming
        // drops a trailing newline so it does not become part of the secret or password.
        QFile file(QStringLiteral(TALVINE_TEST_BACKEND_STATE_DIR "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the fixture's state file");
        return file.readAll().trimmed();
    }

    static backend::Jwt fixtureJwt() { return backend::Jwt(readStateFile("jwt-secret")); }

    // The token is signed anew on each call from the secret file, with only the role and iss
    // claims.
    QByteArray serviceKey() const { return fixtureJwt().sign({{"role", "service_role"}, {"iss", "talvine-local"}}); }

    // Sends a request; the anonymous key goes along as apikey unless withKey is false or the
    // headers carry their own. Redirects are not followed.
    HttpReply send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
                   Headers headers = {}, bool withKey = true)
    {
        QNetworkRequest request(QUrl(m_base + pathAndQuery));
        // Tests see a 3xx status and its Location header themselves instead of the followed
        // target.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        bool hasKey = false;
        for (const auto& [name, value] : headers) {
            request.setRawHeader(name, value);
            // A caller's apikey header in any letter case suppresses the anonymous key below.
            hasKey = hasKey || name.compare("apikey", Qt::CaseInsensitive) == 0;
        }
        if (withKey && !hasKey)
            request.setRawHeader("apikey", m_anonKey);
        QNetworkReply* reply = m_network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The timer ends the loop the same way finished does, so the check after exec tells the
        // two cases apart.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);  // a hung server fails the test instead of hanging it
        // The check skips the wait when the reply finished before the loop could start.
        if (!reply->isFinished())
            loop.exec();
        if (!reply->isFinished()) {
            reply->abort();
            reply->deleteLater();
            throw std::runtime_error("backend did not answer");
        }
        HttpReply result;
        // An answer without an HTTP status, such as a refused connection, gives status 0.
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        result.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return result;
    }

    // Sends a request line with the path exactly as given (no client-side normalisation of dot
    // segments or escapes), closing the connection after the answer.
    HttpReply sendRaw(const QByteArray& method, const QByteArray& rawPath, const QByteArray& body = {},
                      Headers headers = {})
    {
        const QUrl base(m_base);
        QTcpSocket socket;
        // With no port in the base URL, 80 is used.
        socket.connectToHost(base.host(), static_cast<quint16>(base.port(80)));
        if (!socket.waitForConnected(10000))
            throw std::runtime_error("cannot connect to the backend");
        QByteArray request = method + ' ' + rawPath + " HTTP/1.1\r\nHost: " + base.host().toLatin1()
            + "\r\nConnection: close\r\napikey: " + m_anonKey + "\r\n";
        for (const auto& [name, value] : headers)
            request += name + ": " + value + "\r\n";
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        socket.write(request);
        QByteArray answer;
        // The loop keeps reading while the socket is connected or still holds buffered bytes. It
        // stops after 30 s of silence, or once the whole body named by Content-Length is in.
        while (socket.state() == QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0) {
            if (!socket.bytesAvailable() && !socket.waitForReadyRead(30000))
                break;
            answer += socket.readAll();
            const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                const auto lengthAt = answer.toLower().indexOf("content-length:");
                if (lengthAt >= 0 && lengthAt < headerEnd) {
                    const qsizetype lineEnd = answer.indexOf("\r\n", lengthAt);
                    // 15 is the length of "content-length:". For "Content-Length: 42", mid yields
                    // " 42", which trims to 42, and reading ends once the answer reaches headerEnd
                    // + 4 + 42 bytes; a match past headerEnd is ignored because it lies in the
                    // body.
                    const qsizetype length = answer.mid(lengthAt + 15, lineEnd - lengthAt - 15).trimmed().toLongLong();
                    if (answer.size() >= headerEnd + 4 + length)
                        break;
                }
            }
        }
        HttpReply result;
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        if (!answer.startsWith("HTTP/1.1 ") || headerEnd < 0)
            throw std::runtime_error("malformed answer from the backend");
        // Bytes 9 to 11 hold the code, so "HTTP/1.1 404 Not Found" gives 404.
        result.status = answer.mid(9, 3).toInt();
        // Splitting on '\n' leaves '\r' at each line end, which trimmed() removes; index 0 is the
        // status line and is skipped.
        const QList<QByteArray> lines = answer.left(headerEnd).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                result.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        result.body = answer.mid(headerEnd + 4);
        return result;
    }

    HttpReply sendJson(const QByteArray& method, const QString& pathAndQuery, const QJsonObject& body,
                       Headers headers = {})
    {
        // The header is appended after the caller's, and setRawHeader replaces earlier values, so
        // this Content-Type wins in send.
        headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json;charset=UTF-8"));
        return send(method, pathAndQuery, QJsonDocument(body).toJson(QJsonDocument::Compact), std::move(headers));
    }

    // Signs in with a demo account's password; answers the session body.
    QJsonObject signIn(const QString& email, const QString& password = QStringLiteral("talvine-demo"))
    {
        const auto reply = sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                                    {{"email", email}, {"password", password}});
        // Any status other than 200 throws, with the server's body in the message.
        if (reply.status != 200)
            throw std::runtime_error("demo sign-in failed: " + reply.body.toStdString());
        return reply.json();
    }

    static Headers bearer(const QJsonObject& session)
    {
        // A session without access_token yields just "Bearer ".
        return {{"Authorization", "Bearer " + session.value("access_token").toString().toLatin1()}};
    }

    // A connection to the fixture's database as its bootstrap user, for arranging state.
    static QSqlDatabase database()
    {
        const QString name = QStringLiteral("backend-test-fixture");
        // The first call opens and registers the connection; later calls return the registered one
        // under the same name.
        if (QSqlDatabase::contains(name))
            return QSqlDatabase::database(name);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(TALVINE_TEST_BACKEND_PG_PORT);
        db.setDatabaseName(QStringLiteral("talvine"));
        db.setUserName(QStringLiteral("talvine_admin"));
        db.setPassword(QString::fromUtf8(readStateFile("pg-password")));
        if (!db.open())
            throw std::runtime_error("cannot open the fixture database: " + db.lastError().text().toStdString());
        return db;
    }

private:
    // Only send uses this manager; sendRaw opens its own socket.
    QNetworkAccessManager m_network;
    QString m_base;
    QByteArray m_anonKey;
};

}  // namespace talvine::testing
