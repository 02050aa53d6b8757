#pragma once

#include "features/auth/data/repositories/auth_repository.h"
#include "state/family.h"
#include "state/future_provider.h"
#include "state/stream_provider.h"
#include "supabase/auth_state.h"
#include "supabase/user.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace talvine::supabase {
class SupabaseClient;
}

namespace talvine {

// What an AuthChangeNotifier reads of the backend client's authentication.
struct AuthEventSource {
    // Calls the listener with the latest auth state at once (when there is one), then with every
    // new one, until `context` goes or the connection is cut.
    std::function<QMetaObject::Connection(QObject* context, std::function<void(const supabase::AuthState&)>)> subscribe;
    // The signed-in user at this moment, or none.
    std::function<std::optional<supabase::User>()> currentUser;
    // Makes sure the user has a `users` row (concurrent calls share one operation).
    std::function<QCoro::Task<void>(supabase::User)> ensurePublicUserRow;
};

// The router's refresh listenable: turns auth events into refreshes and tracks whether a password
// recovery is in progress. One per router; disposing it ends its auth subscription.
class AuthChangeNotifier : public QObject {
    Q_OBJECT

public:
    explicit AuthChangeNotifier(AuthEventSource source, QObject* parent = nullptr);
    ~AuthChangeNotifier() override;

    // True from a password-recovery event until the next initial-session, signed-in, signed-out
    // or user-updated event.
    bool isPasswordRecovery() const { return m_passwordRecovery; }

    // Cancels the auth subscription; a disposed notifier ignores every later event.
    void dispose();
    bool isDisposed() const { return m_disposed; }

signals:
    // The listeners are told, without a value, that the auth state changed in a way that matters
    // to navigation.
    void changed();
    // Emitted by dispose(), after the subscription was cancelled.
    void disposed();

private:
    void onAuthState(const supabase::AuthState& state);

    AuthEventSource m_source;
    QMetaObject::Connection m_subscription;
    bool m_passwordRecovery = false;
    bool m_disposed = false;
};

// The auth events of the backend client, with its users-row check.
AuthEventSource authEventSourceFor(supabase::SupabaseClient& client);

// The backend client's auth states (the latest first); disposed when nothing listens.
extern const state::StreamProvider<supabase::AuthState> authStateProvider;

// The role of a user (AuthRepository::getUserRole), one instance per user id; disposed when
// nothing listens.
extern const state::Family<QString, state::FutureProvider<std::optional<QString>>> userRoleProvider;

}  // namespace talvine
