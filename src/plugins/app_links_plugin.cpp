#include "app_links_plugin.h"

#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace talvine::desktop {

namespace {

Q_LOGGING_CATEGORY(lcPlugins, "talvine.plugins")

constexpr char kScheme[] = "talvine";
}  // namespace

AppLinksPlugin::AppLinksPlugin(std::optional<QUrl> initialLink) : m_initialLink(std::move(initialLink))
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readClient(socket); });
        }
    });
}

AppLinksPlugin::~AppLinksPlugin()
{
    m_server.close();
}

void AppLinksPlugin::registerWith(plugins::PluginRegistrar& registrar, std::optional<QUrl> initialLink)
{
    auto plugin = std::make_unique<AppLinksPlugin>(std::move(initialLink));
    plugin->startServer();
    registrar.publish(std::move(plugin));
}

QString AppLinksPlugin::serverName()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("talvine-links"));
}

std::optional<QUrl> AppLinksPlugin::linkFromArguments(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QLatin1String(kScheme), Qt::CaseInsensitive) == 0)
            return url;
    }
    return std::nullopt;
}

bool AppLinksPlugin::forwardToRunningInstance(const std::optional<QUrl>& link, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray line = link ? link->toEncoded() : QByteArray();
    line.append('\n');
    socket.write(line);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool AppLinksPlugin::startServer()
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(serverName()))
        return true;
    // A socket left behind by a crashed instance: nobody answers on it, so take it over.
    if (m_server.serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(serverName());
        return m_server.listen(serverName());
    }
    qCWarning(lcPlugins, "Incoming links: cannot listen on %s: %s", qPrintable(serverName()),
              qPrintable(m_server.errorString()));
    return false;
}

void AppLinksPlugin::readClient(QLocalSocket* socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        emit activationRequested();
        if (line.isEmpty())
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QLatin1String(kScheme), Qt::CaseInsensitive) == 0)
            emit linkReceived(url);
    }
}

void AppLinksPlugin::listen(QObject* context, std::function<void(const QUrl&)> onLink)
{
    if (!context || !onLink)
        return;
    connect(this, &AppLinksPlugin::linkReceived, context, onLink);
    if (m_initialLink)
        onLink(*m_initialLink);
}

}  // namespace talvine::desktop
