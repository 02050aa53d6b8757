#pragma once

#include "plugins/app_links.h"
#include "plugins/plugin_registry.h"

#include <QLocalServer>
#include <QObject>
#include <QPointer>

namespace talvine::desktop {

// Incoming talvine:// links, with the program kept to one instance per user: the first start
// listens on a local socket; a later start hands its link to it and exits.
class AppLinksPlugin final : public QObject, public plugins::AppLinks {
    Q_OBJECT
public:
    explicit AppLinksPlugin(std::optional<QUrl> initialLink);
    ~AppLinksPlugin() override;

    static void registerWith(plugins::PluginRegistrar& registrar, std::optional<QUrl> initialLink);

    // The socket path shared by all starts of the same user.
    static QString serverName();
    // From the program's arguments, the first one that is a link of the app's scheme.
    static std::optional<QUrl> linkFromArguments(const QStringList& arguments);
    // Hands link (empty: just "show yourself") to a running instance. False when none answers.
    static bool forwardToRunningInstance(const std::optional<QUrl>& link, int timeoutMs = 1000);

    // Starts listening for later starts. False when the socket cannot be taken.
    bool startServer();

    std::optional<QUrl> initialLink() const override { return m_initialLink; }
    void listen(QObject* context, std::function<void(const QUrl&)> onLink) override;

signals:
    void linkReceived(const QUrl& link);
    void activationRequested();

private:
    void readClient(QLocalSocket* socket);

    std::optional<QUrl> m_initialLink;
    QLocalServer m_server;
};

}  // namespace talvine::desktop
