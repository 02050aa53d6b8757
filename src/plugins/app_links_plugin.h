#pragma once

#include "plugins/app_links.h"
#include "plugins/plugin_registry.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace talvine::desktop {

// Incoming talvine:// links, with the program kept to one instance per user (InstanceHandOff):
// the start that serves hears on its local socket the links of every later start. A connection
// from another user, or one that sends more than a few links' worth, is dropped unread.
class AppLinksPlugin final : public QObject, public plugins::AppLinks {
    Q_OBJECT
public:
    // server: the hand-off socket this start listens on (none: links come only from the start).
    explicit AppLinksPlugin(std::optional<QUrl> initialLink, std::shared_ptr<QLocalServer> server = {});
    ~AppLinksPlugin() override;

    static void registerWith(plugins::PluginRegistrar& registrar, std::optional<QUrl> initialLink,
                             std::shared_ptr<QLocalServer> server);

    // From the program's arguments, the first one that is a link of the app's scheme.
    static std::optional<QUrl> linkFromArguments(const QStringList& arguments);

    // Claims the hand-off socket for this process when no instance answers on it (as a start that
    // serves does). False when another instance serves, or the socket cannot be had.
    bool startServer();
    bool isServing() const;

    std::optional<QUrl> initialLink() const override { return m_initialLink; }
    void listen(QObject* context, std::function<void(const QUrl&)> onLink) override;

signals:
    void linkReceived(const QUrl& link);
    void activationRequested();

private:
    void serve(std::shared_ptr<QLocalServer> server);
    void acceptConnections();
    void readClient(QLocalSocket* socket);

    std::optional<QUrl> m_initialLink;
    std::shared_ptr<QLocalServer> m_server;
};

}  // namespace talvine::desktop
