#pragma once

#include "core/database.h"

#include <QByteArray>
#include <QString>

namespace talvine::backend {

// The server's settings (from the command line; secrets from files).
struct ServerConfig {
    quint16 port = 54321;
    QString publicUrl;  // e.g. "http://127.0.0.1:54321", no trailing slash
    QString stateDir;  // files the server keeps (stored objects, tile cache)
    QByteArray jwtSecret;
    DatabaseSettings database;
};

}  // namespace talvine::backend
