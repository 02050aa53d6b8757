/*
 * Turns the backend client's auth, RPC and table calls into account operations, and each method
 * reads the current user from the client at call time. resetPassword retries once, without the
 * redirect, when a retryable failure carries status "500". deleteAccount removes the account
 * before it signs out. saveUserRole updates and selects the users row in a single query.
 * selectUserRole ties the repository to the role cache, the profile provider and the router.
 */
#include "features/auth/data/repositories/auth_repository.h"

#include "core/error/app_exception.h"
#include "core/error/error_message.h"
#include "core/routes/router_provider.h"
#include "core/utils/auth_redirect.h"
#include "features/auth/auth_log.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "shared/models/profile_contract.h"
#include "supabase/auth_retryable_fetch_exception.h"
#include "supabase/supabase_client.h"

#include <QJsonArray>
#include <QPointer>

namespace talvine {

QCoro::Task<bool> AuthRepository::signInWithGoogle()
{
    co_return co_await m_client->auth().signInWithOAuth(QStringLiteral("google"), AuthRedirect::signInRedirectTo());
}

QCoro::Task<void> AuthRepository::signOut()
{
    co_await m_client->auth().signOut();
}

QCoro::Task<void> AuthRepository::resetPassword(QString email, QString redirectTo)
{
    // The retry is recorded in a flag and made after the handler ends, because C++ does not allow
    // co_await inside a catch block.
    bool retry = false;
    try {
        co_await m_client->auth().resetPasswordForEmail(email, redirectTo);
    } catch (const supabase::AuthRetryableFetchException& e) {
        // The status is compared as text, so only the exact string "500" is retried; any other
        // retryable failure is rethrown unchanged.
        if (e.statusCode() != QLatin1String("500"))
            throw;
        retry = true;
    }
    if (retry)
        co_await m_client->auth().resetPasswordForEmail(email);
}

QCoro::Task<void> AuthRepository::updatePassword(QString newPassword)
{
    supabase::UserAttributes attributes;
    attributes.password = newPassword;
    co_await m_client->auth().updateUser(attributes);
}

QCoro::Task<void> AuthRepository::deleteAccount()
{
    const std::optional<supabase::User> user = m_client->auth().currentUser();
    if (!user)
        co_return;
    // A failure propagates with the session kept: the account still exists, and the user must
    // not be told otherwise by being signed out.
    co_await m_client->rpc(QStringLiteral("delete_user")).execute();
    co_await m_client->auth().signOut();
}

QCoro::Task<QJsonObject> AuthRepository::saveUserRole(QString role)
{
    const std::optional<supabase::User> user = m_client->auth().currentUser();
    if (!user)
        throw AppException(QStringLiteral("No signed-in user to store a role for"));
    supabase::PostgrestBuilder query = m_client->from(QStringLiteral("users"));
    // The eq filter limits the update to the signed-in user's own row, and select has the server
    // return the row it wrote, which the checks below depend on.
    query.update(QJsonObject{{QStringLiteral("role"), role}})
        .eq(QStringLiteral("id"), user->id())
        .select(QStringLiteral("id,role"));
    const supabase::PostgrestResponse response = co_await query.execute();
    const QJsonArray rows = response.data.toArray();
    if (rows.isEmpty() || !rows.first().isObject())
        throw AppException(QStringLiteral("The role was not saved"));
    co_return rows.first().toObject();
}

QCoro::Task<void> selectUserRole(state::ProviderContainer& container, QString role)
{
    const std::shared_ptr<AuthRepository> repository = container.read(authRepositoryProvider);
    const std::shared_ptr<SessionRoleCache> cache = container.read(sessionRoleCacheProvider);
    // The router is held through a QPointer, so a router destroyed during the save reads as null
    // instead of being used.
    const QPointer<router::Router> router = container.read(appRouterProvider);
    co_await repository->saveUserRole(role);
    // The cache is cleared only after the save succeeds; a failed save propagates and leaves the
    // cached role in place.
    cache->clear();
    if (router) {
        // The profile holds the role too: the gate and the screens read it anew. (A router that
        // is gone went with a change of user, which renews the profile itself.)
        container.invalidate(userProfileProvider);
        router->refresh();
    }
}

QCoro::Task<std::optional<QString>> AuthRepository::getUserRole(QString userId)
{
    const std::optional<supabase::User> user = m_client->auth().currentUser();
    // The users row is read only when the id belongs to the signed-in user; any other id, or no
    // session at all, goes through the public profile.
    if (user && user->id() == userId)
        co_return co_await fetchCurrentUserRole(*m_client, *user);
    co_return co_await fetchPublicUserRole(*m_client, userId);
}

std::optional<supabase::User> AuthRepository::currentUser() const
{
    return m_client->auth().currentUser();
}

QMetaObject::Connection AuthRepository::authStateChanges(QObject* context,
                                                         std::function<void(const supabase::AuthState&)> listener) const
{
    return m_client->auth().onAuthStateChange(context, std::move(listener));
}

}  // namespace talvine
