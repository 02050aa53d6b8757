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
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <stdexcept>

namespace talvine::testing {

struct HttpReply {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
};

class BackendTestClient {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    BackendTestClient()
        : m_base(qEnvironmentVariable("TALVINE_TEST_BACKEND_URL")),
          m_anonKey(qgetenv("TALVINE_TEST_ANON_KEY"))
    {
        if (m_base.isEmpty() || m_anonKey.isEmpty())
            throw std::runtime_error("TALVINE_TEST_BACKEND_URL / TALVINE_TEST_ANON_KEY not set");
    }

    const QString& baseUrl() const { return m_base; }
    const QByteArray& anonKey() const { return m_anonKey; }

    static QByteArray readStateFile(const char* name)
    {
        QFile file(QStringLiteral(TALVINE_TEST_BACKEND_STATE_DIR "/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the fixture's state file");
        return file.readAll().trimmed();
    }

    static backend::Jwt fixtureJwt() { return backend::Jwt(readStateFile("jwt-secret")); }

    QByteArray serviceKey() const { return fixtureJwt().sign({{"role", "service_role"}, {"iss", "talvine-local"}}); }

    // Sends a request; the anonymous key goes along as apikey unless withKey is false or the
    // headers carry their own. Redirects are not followed.
    HttpReply send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
                   Headers headers = {}, bool withKey = true)
    {
        QNetworkRequest request(QUrl(m_base + pathAndQuery));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        bool hasKey = false;
        for (const auto& [name, value] : headers) {
            request.setRawHeader(name, value);
            hasKey = hasKey || name.compare("apikey", Qt::CaseInsensitive) == 0;
        }
        if (withKey && !hasKey)
            request.setRawHeader("apikey", m_anonKey);
        QNetworkReply* reply = m_network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);  // a hung server fails the test instead of hanging it
        if (!reply->isFinished())
            loop.exec();
        if (!reply->isFinished()) {
            reply->abort();
            reply->deleteLater();
            throw std::runtime_error("backend did not answer");
        }
        HttpReply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        result.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return result;
    }

    HttpReply sendJson(const QByteArray& method, const QString& pathAndQuery, const QJsonObject& body, Headers headers = {})
    {
        headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json;charset=UTF-8"));
        return send(method, pathAndQuery, QJsonDocument(body).toJson(QJsonDocument::Compact), std::move(headers));
    }

    // Signs in with a demo account's password; answers the session body.
    QJsonObject signIn(const QString& email, const QString& password = QStringLiteral("talvine-demo"))
    {
        const auto reply = sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=password"),
                                    {{"email", email}, {"password", password}});
        if (reply.status != 200)
            throw std::runtime_error("demo sign-in failed: " + reply.body.toStdString());
        return reply.json();
    }

    static Headers bearer(const QJsonObject& session)
    {
        return {{"Authorization", "Bearer " + session.value("access_token").toString().toLatin1()}};
    }

    // A connection to the fixture's database as its bootstrap user, for arranging state.
    static QSqlDatabase database()
    {
        const QString name = QStringLiteral("backend-test-fixture");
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
    QNetworkAccessManager m_network;
    QString m_base;
    QByteArray m_anonKey;
};

}  // namespace talvine::testing
