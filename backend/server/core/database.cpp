/*
 * Gives each thread its own named QPSQL connection, opened lazily from the stored settings, and
 * runs prepared statements with bound values on it. Connection names are a per-instance prefix
 * plus the thread id, so the destructor can find and remove the connections this instance made.
 * The header's inTransaction calls beginTransaction, then commit or rollback. A request
 * transaction first calls applyRequestRights, which sets the local role, the claims and that
 * role's statement timeout. Role timeouts are read from the catalog once and cached behind a
 * mutex, because several threads may ask for them at the same time.
 */
#include "core/database.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QThread>
#include <QUuid>

namespace talvine::backend {
namespace {

[[noreturn]] void throwError(const QSqlError& error)
{
    auto parsed = SqlError::fromQSqlError(error);
    // When the driver gives no SQLSTATE for a failed connection, 08006 (connection failure) is
    // filled in so callers can still match on a code.
    if (parsed.code.isEmpty() && error.type() == QSqlError::ConnectionError)
        parsed.code = QStringLiteral("08006");
    throw SqlException(std::move(parsed));
}

}  // namespace

Database::Database(DatabaseSettings settings)
    : m_settings(std::move(settings)),
      m_connectionPrefix(QStringLiteral("talvine-backend-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

Database::~Database()
{
    for (const QString& name : QSqlDatabase::connectionNames()) {
        // Only this instance's connections are removed; those of other Database objects stay
        // registered.
        if (name.startsWith(m_connectionPrefix))
            QSqlDatabase::removeDatabase(name);
    }
}

QString Database::connectionName() const
{
    // The thread id makes the name per thread, so each thread reaches its own QSqlDatabase and
    // threads do not share a connection.
    return m_connectionPrefix + QLatin1Char('-')
        + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

void Database::openThreadConnection() noexcept
{
    // Failures are swallowed here; the next call to connection() on this thread tries again and
    // throws then.
    try {
        connection();
    } catch (...) {}
}

void Database::closeThreadConnection()
{
    const QString name = connectionName();
    if (!QSqlDatabase::contains(name))
        return;
    {
        // The handle lives in its own scope so it is gone before removeDatabase runs; Qt warns
        // when a connection is removed while a handle to it still exists.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase Database::connection()
{
    const QString name = connectionName();
    // database(name, false) does not open the connection, so a closed or dropped connection
    // reaches the settings below before it is opened again.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (db.isOpen())
        return db;
    db.setHostName(m_settings.host);
    db.setPort(m_settings.port);
    db.setDatabaseName(m_settings.name);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    // connect_timeout=5 bounds how long an unreachable server blocks the calling thread.
    db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=talvine-local-backend"));
    if (!db.open())
        throwError(db.lastError());
    return db;
}

QSqlQuery Database::exec(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    // Forward-only lets the driver skip caching rows that were already read.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throwError(query.lastError());
    // Values bind positionally, in list order, so the placeholders must appear in the same order.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throwError(query.lastError());
    return query;
}

QString Database::requestRole(const QJsonObject& claims)
{
    const QString role = claims.value(QLatin1String("role")).toString();
    // A missing or non-string role claim gives an empty string and so runs as anon.
    if (role.isEmpty())
        return QStringLiteral("anon");
    if (role == QLatin1String("anon") || role == QLatin1String("authenticated")
        || role == QLatin1String("service_role"))
        return role;
    // 22023 is SQLSTATE invalid_parameter_value.
    throw SqlException(
        SqlError{QStringLiteral("22023"), QStringLiteral("role \"%1\" does not exist").arg(role), {}, {}});
}

QHash<QString, QString> Database::roleTimeouts(QSqlDatabase& db)
{
    QMutexLocker lock(&m_roleTimeoutsMutex);
    // Once cached, the timeouts are not read again for the life of this object, so later ALTER
    // ROLE changes go unseen.
    if (m_roleTimeouts)
        return *m_roleTimeouts;
    // A setting made for this database wins over one made for every database.
    QSqlQuery q = exec(db, QStringLiteral(R"(
        select r.rolname, substr(c.setting, length('statement_timeout=') + 1)
          from pg_db_role_setting s
          join pg_roles r on r.oid = s.setrole
          cross join lateral unnest(s.setconfig) as c(setting)
         where s.setdatabase in (0, (select oid from pg_database where datname = current_database()))
           and c.setting like 'statement\_timeout=%'
         order by s.setdatabase)"));
    QHash<QString, QString> timeouts;
    // Rows come with setdatabase 0 first, and QHash::insert replaces an existing key. For example,
    // web_anon with 10s for all databases and 3s for this one ends up at 3s.
    while (q.next())
        timeouts.insert(q.value(0).toString(), q.value(1).toString());
    // exec throws before this line on failure, so a failed read leaves the cache empty and the
    // next request tries again.
    m_roleTimeouts = timeouts;
    return timeouts;
}

void Database::applyRequestRights(QSqlDatabase& db, const QJsonObject& claims)
{
    const QString role = requestRole(claims);
    const QString claimsText = QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const QString timeout = roleTimeouts(db).value(role);
    // set_config('role', ..., true) is SET LOCAL ROLE with a bound value.
    if (timeout.isEmpty()) {
        exec(db, QStringLiteral("select set_config('role', ?, true), set_config('request.jwt.claims', ?, true)"),
             {role, claimsText});
    } else {
        exec(db,
             QStringLiteral("select set_config('role', ?, true), set_config('request.jwt.claims', ?, true), "
                            "set_config('statement_timeout', ?, true)"),
             {role, claimsText, timeout});
    }
}

QSqlDatabase Database::beginTransaction()
{
    QSqlDatabase db = connection();
    if (db.transaction())
        return db;
    // A connection the server dropped (restart, idle kill) is reopened once.
    db.close();
    db = connection();
    if (!db.transaction())
        throwError(db.lastError());
    return db;
}

void Database::commit(QSqlDatabase& db)
{
    if (!db.commit()) {
        // The error is copied first, because the rollback below may replace lastError with its
        // own.
        const QSqlError error = db.lastError();
        rollback(db);
        throwError(error);
    }
}

void Database::rollback(QSqlDatabase& db) noexcept
{
    // A rollback failure is ignored, since this runs while an earlier error is already on its way
    // out.
    db.rollback();
    // The driver frees each statement when its query object goes; the ones that went while the
    // failed transaction was still open could not be freed then. No query of the transaction
    // outlives it, so every statement left on the connection is one of those.
    QSqlQuery(db).exec(QStringLiteral("deallocate all"));
}

}  // namespace talvine::backend
