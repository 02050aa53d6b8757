#include "app_links_plugin.h"

#include "instance_hand_off.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QVariant>

namespace talvine::desktop {

namespace {

Q_LOGGING_CATEGORY(lcPlugins, "talvine.plugins")

constexpr char kScheme[] = "talvine";
// What a connection has sent so far.
const char kReceivedProperty[] = "talvineReceived";
}  // namespace

AppLinksPlugin::AppLinksPlugin(std::optional<QUrl> initialLink, std::shared_ptr<QLocalServer> server)
    : m_initialLink(std::move(initialLink))
{
    if (server)
        serve(std::move(server));
}

AppLinksPlugin::~AppLinksPlugin()
{
    if (m_server)
        m_server->close();
}

void AppLinksPlugin::registerWith(plugins::PluginRegistrar& registrar, std::optional<QUrl> initialLink,
                                  std::shared_ptr<QLocalServer> server)
{
    registrar.publish(std::make_unique<AppLinksPlugin>(std::move(initialLink), std::move(server)));
}

std::optional<QUrl> AppLinksPlugin::linkFromArguments(const QStringList& arguments)
{
    // Index 0 is the program itself, so the scan starts at 1. StrictMode makes malformed text
    // invalid.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QUrl url(arguments.at(i), QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QLatin1String(kScheme), Qt::CaseInsensitive) == 0)
            return url;
    }
    return std::nullopt;
}

bool AppLinksPlugin::startServer()
{
    if (isServing())
        return true;
    // A claim without a server means another instance answers, or the socket could not be had.
    InstanceHandOff::Claim claim = InstanceHandOff::claim(std::nullopt);
    if (!claim.server)
        return false;
    serve(std::move(claim.server));
    return true;
}

bool AppLinksPlugin::isServing() const
{
    return m_server && m_server->isListening();
}

void AppLinksPlugin::serve(std::shared_ptr<QLocalServer> server)
{
    m_server = std::move(server);
    connect(m_server.get(), &QLocalServer::newConnection, this, &AppLinksPlugin::acceptConnections);
    // Starts that connected before anyone heard: their links wait in the queue.
    acceptConnections();
}

void AppLinksPlugin::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Sockets delete themselves on disconnect, so no list of them is kept.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!InstanceHandOff::isSameUser(*socket)) {
            qCWarning(lcPlugins, "Incoming links: dropped a connection from another user");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt reads no more than that from it: a line that never ends is seen, not stored.
        socket->setReadBufferSize(InstanceHandOff::kMaxConnectionBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readClient(socket); });
        // Data that arrived before readyRead was connected raises no signal, so it is read now.
        if (socket->bytesAvailable() > 0)
            readClient(socket);
    }
}

void AppLinksPlugin::readClient(QLocalSocket* socket)
{
    // The running total lives on the socket across calls. It starts at 0, because an unset
    // property converts to 0.
    qint64 received = socket->property(kReceivedProperty).toLongLong();
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine();
        received += line.size();
        // Once the total passes the cap, the loop stops acting on lines, and the check below then
        // aborts the connection.
        if (received > InstanceHandOff::kMaxConnectionBytes)
            break;
        // Every line asks for activation, even an empty one or one that is not a link.
        emit activationRequested();
        const QByteArray text = line.trimmed();
        if (text.isEmpty())
            continue;
        const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(QLatin1String(kScheme), Qt::CaseInsensitive) == 0)
            emit linkReceived(url);
    }
    socket->setProperty(kReceivedProperty, received);
    // A line that never ends counts as well.
    if (received + socket->bytesAvailable() > InstanceHandOff::kMaxConnectionBytes) {
        qCWarning(lcPlugins, "Incoming links: dropped a connection that sent too much");
        socket->abort();
    }
}

void AppLinksPlugin::listen(QObject* context, std::function<void(const QUrl&)> onLink)
{
    if (!context || !onLink)
        return;
    connect(this, &AppLinksPlugin::linkReceived, context, onLink);
    // Each call replays the start's link straight to its own callback, so every listener gets it
    // once.
    if (m_initialLink)
        onLink(*m_initialLink);
}

}  // namespace talvine::desktop
