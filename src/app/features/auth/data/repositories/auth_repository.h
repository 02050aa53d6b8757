#pragma once

#include "core/di/supabase_client_provider.h"
#include "state/provider.h"
#include "supabase/auth_state.h"
#include "supabase/user.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace talvine::supabase {
class SupabaseClient;
}

namespace talvine::state {
class ProviderContainer;
}

namespace talvine {

// The account operations the screens call, over the initialised backend client.
class AuthRepository {
public:
    explicit AuthRepository(supabase::SupabaseClient& client) : m_client(&client) {}

    // Starts the Google sign-in with PKCE and opens its page in the system browser; true when the
    // page was launched. The session arrives later, as a signed-in auth event, when the browser
    // returns to "talvine://auth".
    QCoro::Task<bool> signInWithGoogle();
    QCoro::Task<void> signOut();
    // Asks for the password-reset e-mail. A retryable "500" failure is asked once more for the
    // same address without the redirect; every other failure propagates.
    QCoro::Task<void> resetPassword(QString email, QString redirectTo);
    QCoro::Task<void> updatePassword(QString newPassword);
    // Removes the signed-in user's account ("delete_user") and then signs out. A failing removal
    // propagates and keeps the session; a failing sign-out propagates too. Nothing without a
    // signed-in user.
    QCoro::Task<void> deleteAccount();

    // Stores `role` ("worker" or "company") in the signed-in user's `users` row and answers the row
    // as stored (id and role). Throws when nobody is signed in or nothing was written (the row rules
    // skipped the update).
    QCoro::Task<QJsonObject> saveUserRole(QString role);

    // The role of the user: the `users` row's for the signed-in user, else the public profile's.
    QCoro::Task<std::optional<QString>> getUserRole(QString userId);

    std::optional<supabase::User> currentUser() const;
    // Calls the listener with the latest auth state at once, then with every new one, until
    // `context` goes.
    QMetaObject::Connection authStateChanges(QObject* context,
                                             std::function<void(const supabase::AuthState&)> listener) const;

    supabase::SupabaseClient& client() const { return *m_client; }

private:
    supabase::SupabaseClient* m_client;
};

// The role selection: stores the role through the container's repository, then empties the role
// cache, renews the profile and asks the router's gate again, so the user goes on to the role's
// home. What it needs of
// the container is read before the write, so it finishes even when the screen that asked is gone.
QCoro::Task<void> selectUserRole(state::ProviderContainer& container, QString role);

// The repository over the initialised backend client; never disposed.
inline const state::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    [](state::Ref& ref) { return std::make_shared<AuthRepository>(*ref.watch(supabaseClientProvider)); }};

}  // namespace talvine
