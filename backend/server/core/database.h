#pragma once

#include "core/sql_error.h"

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace talvine::backend {

struct DatabaseSettings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString name = QStringLiteral("talvine");
    QString user = QStringLiteral("talvine_admin");
    QString password;
};

// The server's PostgreSQL connections (QPSQL as the bootstrap user, one per thread, opened on first
// use and reopened when lost). Every statement's values are bound, never spliced. A request runs
// with the statement timeout its role has in the database (ALTER ROLE ... SET statement_timeout),
// as the hosted REST service applies its roles' settings; the roles' settings are read once.
class Database {
public:
    explicit Database(DatabaseSettings settings);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // This thread's open connection; throws SqlException when the server cannot be reached.
    QSqlDatabase connection();
    // Opens this thread's connection ahead of its first use, as a pooled server keeps its
    // connections open; a failure is left for that use to report.
    void openThreadConnection() noexcept;
    // Closes and forgets this thread's connection (a thread that stops calls it).
    void closeThreadConnection();

    // Prepares sql, binds values in order ("?" or ":name" placeholders in order) and runs it.
    // Throws SqlException on failure.
    static QSqlQuery exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

    // Runs fn(QSqlDatabase&) in a transaction with the request's rights: the role of the claims
    // ("anon" when absent; only anon, authenticated and service_role are accepted) as the local
    // role and the claims as request.jwt.claims. Commits when fn returns, rolls back when it throws
    // (and rethrows). The role's statement timeout holds for every statement of fn. Query objects
    // made in fn must not outlive it.
    template <class Fn> decltype(auto) runAsRequest(const QJsonObject& claims, Fn&& fn)
    {
        return inTransaction([&](QSqlDatabase& db) -> decltype(auto) {
            applyRequestRights(db, claims);
            return fn(db);
        });
    }

    // Runs fn(QSqlDatabase&) in a transaction as the bootstrap user (the server's own tables).
    template <class Fn> decltype(auto) runAsServer(Fn&& fn) { return inTransaction(std::forward<Fn>(fn)); }

    // The role a request with these claims runs as; throws SqlException (22023) for any role other
    // than anon, authenticated and service_role.
    static QString requestRole(const QJsonObject& claims);

private:
    template <class Fn> decltype(auto) inTransaction(Fn&& fn)
    {
        QSqlDatabase db = beginTransaction();
        try {
            if constexpr (std::is_void_v<decltype(fn(db))>) {
                fn(db);
                commit(db);
            } else {
                auto result = fn(db);
                commit(db);
                return result;
            }
        } catch (...) {
            rollback(db);
            throw;
        }
    }

    QSqlDatabase beginTransaction();
    void commit(QSqlDatabase& db);
    void rollback(QSqlDatabase& db) noexcept;
    void applyRequestRights(QSqlDatabase& db, const QJsonObject& claims);
    // The statement_timeout each role has in this database, read on first use.
    QHash<QString, QString> roleTimeouts(QSqlDatabase& db);
    QString connectionName() const;

    DatabaseSettings m_settings;
    QString m_connectionPrefix;
    QMutex m_roleTimeoutsMutex;
    std::optional<QHash<QString, QString>> m_roleTimeouts;
};

}  // namespace talvine::backend
