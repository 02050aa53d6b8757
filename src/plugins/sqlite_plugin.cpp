/*
 * Opens SQLite databases through Qt's QSQLITE driver under a named connection, and reuses that
 * connection when it is already open on the same path.
 */
#include "sqlite_plugin.h"

#include <QDir>
#include <QFileInfo>

namespace talvine::desktop {

void SqlitePlugin::registerWith(plugins::PluginRegistrar& registrar)
{
    registrar.publish(std::make_unique<SqlitePlugin>());
}

QSqlDatabase SqlitePlugin::open(const QString& path, const QString& connectionName)
{
    // The false argument fetches a registered connection without opening it.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
        ? QSqlDatabase::database(connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (db.isOpen() && db.databaseName() == path)
        return db;
    db.close();
    // Creates any missing parent folders first, because SQLite does not create folders itself.
    QDir().mkpath(QFileInfo(path).absolutePath());
    db.setDatabaseName(path);
    db.open();
    return db;
}

}  // namespace talvine::desktop
