#pragma once

#include "features/auth/presentation/controllers/auth_controller.h"
#include "state/provider.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace talvine {

class NotificationService;

// A file cache that holds what one user saw: its name (for the log) and how to empty it.
struct SessionFileCache {
    QString name;
    std::function<QCoro::Task<void>()> empty;
};

// The file caches a change of the signed-in user empties, in order: the default cache of network
// images, then the app's own (avatars, document images). Never disposed.
extern const state::Provider<QList<SessionFileCache>> sessionFileCachesProvider;

// The lifetime of everything that belongs to one signed-in user. It sits between the provider
// scope and the application root, which it builds with its factory. When the signed-in user
// changes (sign-in, sign-out, another account) it empties the image caches, moves the desktop
// notification service to the new user, closes the sheets and popovers over the window,
// invalidates every provider that holds per-user data and builds a new root under a new
// generation key, so nothing of the previous user survives. Token refreshes, user updates and
// recovery events of the same user change nothing.
//
//   auto* boundary = new SessionBoundary(scope->container(), authEventSourceFor(client),
//                                        [](state::ProviderContainer& c) { return new TalvineApp(c); }, scope);
//
// Changes are handled one at a time: a state that arrives while one is handled waits for it, and
// each run reads the newest user. A failing step (a cache, the notification service) is logged
// and the rest still runs, so the rebuild always happens.
class SessionBoundary : public QWidget {
    Q_OBJECT

public:
    using ChildFactory = std::function<QWidget*(state::ProviderContainer&)>;

    SessionBoundary(state::ProviderContainer& container, AuthEventSource auth, ChildFactory childFactory,
                    QWidget* parent = nullptr);
    ~SessionBoundary() override;

    // The application subtree of the current user.
    QWidget* child() const { return m_child; }
    const std::optional<QString>& currentUserId() const { return m_currentUserId; }
    int generation() const { return m_generation; }
    QString generationKey() const;
    // Whether a user change is being handled now.
    bool isHandlingChange() const { return m_running; }

signals:
    // A user change was handled and `child` replaced the previous subtree.
    void childReplaced(QWidget* child);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<QString> _readCurrentUserId() const;
    std::shared_ptr<NotificationService> notificationService();
    void onAuthState();
    static QCoro::Task<void> runChanges(QPointer<SessionBoundary> self);
    static QCoro::Task<void> _handleAuthChange(QPointer<SessionBoundary> self);
    static QCoro::Task<void> _clearSessionCaches(QList<SessionFileCache> caches);
    void _invalidateSessionProviders();
    void closeWindowOverlays();
    void rebuild();
    void bindFirstUser();

    state::ProviderContainer& m_container;
    AuthEventSource m_auth;
    ChildFactory m_childFactory;
    QPointer<QWidget> m_child;
    std::optional<QString> m_currentUserId;
    int m_generation = 0;
    std::shared_ptr<NotificationService> m_service;
    QMetaObject::Connection m_authSubscription;
    bool m_running = false;
    bool m_changePending = false;
    bool m_shown = false;
};

}  // namespace talvine
