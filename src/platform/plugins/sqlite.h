#pragma once

#include "plugin.h"

#include <QSqlDatabase>

namespace talvine::plugins {

class Sqlite : public Plugin {
public:
    static constexpr const char kKey[] = "SqlitePlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    // Opens (creating when missing) the database file at path under its own connection name.
    // On failure the returned database is not open and carries lastError().
    virtual QSqlDatabase open(const QString& path, const QString& connectionName) = 0;
};

}  // namespace talvine::plugins
