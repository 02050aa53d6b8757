// talvine-local-backend: serves the backend's HTTP services and realtime socket on one port over
// the local PostgreSQL cluster.

#include "core/backend_server.h"
#include "core/database.h"
#include "core/jwt.h"
#include "core/request_auth.h"
#include "core/server_config.h"
#include "core/service_context.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHostAddress>
#include <QTcpServer>

#include <cstdio>
#include <exception>

using namespace talvine::backend;

namespace {

// Writes the message to stderr with the program name in front and returns 1, so main can return it
// as the exit status.
int fail(const QString& message)
{
    std::fprintf(stderr, "talvine-local-backend: %s\n", qPrintable(message));
    return 1;
}

// Reads the whole file and strips only trailing newline and carriage-return characters, so a
// secret saved with a line end loses it. An unreadable file gives nothing; an empty file gives an
// empty value.
std::optional<QByteArray> readSecret(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray value = file.readAll();
    while (!value.isEmpty() && (value.endsWith('\n') || value.endsWith('\r')))
        value.chop(1);
    return value;
}

}  // namespace

int main(int argc, char** argv)
{
    // Tiles are painted with QPainter and fonts; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed after the platform variable is set, since the platform plugin is chosen here.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvine-local-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the Talvine backend"));
    parser.addHelpOption();
    // The defaults come from the options themselves. The password file, secret file and state
    // directory have none and are checked for presence below.
    const QCommandLineOption port("port", "HTTP port.", "port", "54321");
    const QCommandLineOption pgHost("pg-host", "PostgreSQL host.", "host", "127.0.0.1");
    const QCommandLineOption pgPort("pg-port", "PostgreSQL port.", "port", "54322");
    const QCommandLineOption pgDatabase("pg-database", "PostgreSQL database.", "name", "talvine");
    const QCommandLineOption pgUser("pg-user", "PostgreSQL user.", "user", "talvine_admin");
    const QCommandLineOption pgPasswordFile("pg-password-file", "File holding the PostgreSQL password.", "file");
    const QCommandLineOption jwtSecretFile("jwt-secret-file", "File holding the token signing secret.", "file");
    const QCommandLineOption stateDir("state-dir", "Directory for stored objects and caches.", "dir");
    const QCommandLineOption publicUrl("public-url", "Address clients reach the server at.", "url");
    parser.addOptions({port, pgHost, pgPort, pgDatabase, pgUser, pgPasswordFile, jwtSecretFile, stateDir, publicUrl});
    parser.process(app);

    ServerConfig config;
    bool ok = false;
    config.port = static_cast<quint16>(parser.value(port).toUInt(&ok));
    // A non-number or 0 is refused.
    if (!ok || config.port == 0)
        return fail(QStringLiteral("--port needs a port number"));
    config.database.host = parser.value(pgHost);
    config.database.port = parser.value(pgPort).toInt(&ok);
    if (!ok || config.database.port <= 0 || config.database.port > 65535)
        return fail(QStringLiteral("--pg-port needs a port number"));
    config.database.name = parser.value(pgDatabase);
    config.database.user = parser.value(pgUser);
    if (!parser.isSet(pgPasswordFile) || !parser.isSet(jwtSecretFile) || !parser.isSet(stateDir))
        return fail(QStringLiteral("--pg-password-file, --jwt-secret-file and --state-dir are required"));
    const auto password = readSecret(parser.value(pgPasswordFile));
    if (!password)
        return fail(QStringLiteral("cannot read the PostgreSQL password file"));
    config.database.password = QString::fromUtf8(*password);
    const auto secret = readSecret(parser.value(jwtSecretFile));
    // The secret is counted in bytes after line ends are stripped, and anything under 32 is
    // refused.
    if (!secret || secret->size() < 32)
        return fail(QStringLiteral("the token signing secret file must hold at least 32 characters"));
    config.jwtSecret = *secret;
    // A relative directory is resolved against the working directory. mkpath creates missing
    // parents and succeeds when the directory already exists.
    config.stateDir = QDir(parser.value(stateDir)).absolutePath();
    if (!QDir().mkpath(config.stateDir))
        return fail(QStringLiteral("cannot create the state directory"));
    // Without --public-url the address is built from the port. Trailing slashes are removed, so
    // later code can append paths starting with a slash.
    config.publicUrl
        = parser.isSet(publicUrl) ? parser.value(publicUrl) : QStringLiteral("http://127.0.0.1:%1").arg(config.port);
    while (config.publicUrl.endsWith(QLatin1Char('/')))
        config.publicUrl.chop(1);

    Database database(config.database);
    try {
        // Opening a connection here turns an unreachable database into a startup failure with a
        // message, rather than a failure on the first request.
        database.connection();
    } catch (const std::exception& error) {
        return fail(QStringLiteral("cannot reach PostgreSQL: %1").arg(QString::fromUtf8(error.what())));
    }

    const Jwt jwt(config.jwtSecret);
    const RequestAuth auth(jwt);
    BackendServer server;
    ServiceContext context{config, database, jwt, auth, server};
    try {
        // An exception from any service registration ends startup with its message.
        registerServices(context);
    } catch (const std::exception& error) {
        return fail(QStringLiteral("cannot start the services: %1").arg(QString::fromUtf8(error.what())));
    }

    // The listener is parented to server and listens only on the loopback interface, whatever
    // public URL is announced.
    auto* tcp = new QTcpServer(&server);
    if (!tcp->listen(QHostAddress::LocalHost, config.port))
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(config.port).arg(tcp->errorString()));
    server.bind(tcp);
    // Flushed so a process reading stdout sees the announcement before the event loop starts.
    std::fprintf(stdout, "talvine-local-backend listening on %s\n", qPrintable(config.publicUrl));
    std::fflush(stdout);
    return app.exec();
}
