/*
 * Declares the Sqlite plugin, published by registerWith, whose open hands back a named
 * QSqlDatabase connection.
 */
#pragma once

#include "plugins/plugin_registry.h"
#include "plugins/sqlite.h"

namespace talvine::desktop {

class SqlitePlugin final : public plugins::Sqlite {
public:
    static void registerWith(plugins::PluginRegistrar& registrar);
    QSqlDatabase open(const QString& path, const QString& connectionName) override;
};

}  // namespace talvine::desktop
