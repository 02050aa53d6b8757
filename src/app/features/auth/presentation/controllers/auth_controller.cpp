/*
 * Adapts the backend client into an auth event source, defines the providers for a user's role and
 * for the auth-state stream, and implements the change notifier. AuthChangeNotifier subscribes in
 * its constructor. For each event it first starts a background check of the users row when the
 * event carries a user, then records whether a password recovery is in progress and emits changed.
 * dispose and the destructor both disconnect the subscription, and after dispose every event is
 * ignored.
 */
#include "features/auth/presentation/controllers/auth_controller.h"

#include "core/logging/background_task.h"
#include "features/auth/auth_log.h"
#include "shared/models/profile_contract.h"
#include "state/stream.h"
#include "supabase/supabase_client.h"

namespace talvine {

namespace {

QCoro::Task<void> ensureRow(supabase::SupabaseClient* client, supabase::User user)
{
    co_await ensureCurrentPublicUserRow(*client, std::move(user));
}

QCoro::Task<std::optional<QString>> roleOf(std::shared_ptr<AuthRepository> repository, QString userId)
{
    co_return co_await repository->getUserRole(std::move(userId));
}

}  // namespace

AuthEventSource authEventSourceFor(supabase::SupabaseClient& client)
{
    // The lambdas capture a raw pointer, so the client must outlive the source and anything that
    // holds its functions.
    supabase::SupabaseClient* c = &client;
    AuthEventSource source;
    source.subscribe = [c](QObject* context, std::function<void(const supabase::AuthState&)> listener) {
        return c->auth().onAuthStateChange(context, std::move(listener));
    };
    source.currentUser = [c] { return c->auth().currentUser(); };
    source.ensurePublicUserRow = [c](supabase::User user) { return ensureRow(c, std::move(user)); };
    return source;
}

const state::Family<QString, state::FutureProvider<std::optional<QString>>> userRoleProvider{
    [](state::Ref& ref, const QString& userId) { return roleOf(ref.watch(authRepositoryProvider), userId); },
    state::Lifetime::autoDispose};

const state::StreamProvider<supabase::AuthState> authStateProvider{
    [](state::Ref& ref) {
        const std::shared_ptr<AuthRepository> repository = ref.watch(authRepositoryProvider);
        auto controller = std::make_shared<state::StreamController<supabase::AuthState>>(/*replayLatest=*/true);
        auto context = std::make_shared<QObject>();
        // The listener holds the controller only weakly, so the subscription keeps no stream
        // alive, and the context object bounds how long the subscription lasts.
        repository->authStateChanges(context.get(), [weak = std::weak_ptr(controller)](const supabase::AuthState& s) {
            if (auto c = weak.lock())
                c->add(s);
        });
        ref.onDispose([controller, context]() mutable {
            // The context is reset first so the subscription ends before the stream closes, which
            // means no state can be added to a closed controller.
            context.reset();
            controller->close();
        });
        return controller->stream();
    },
    state::Lifetime::autoDispose};

using supabase::AuthChangeEvent;

AuthChangeNotifier::AuthChangeNotifier(AuthEventSource source, QObject* parent)
    : QObject(parent), m_source(std::move(source))
{
    // A source without subscribe gives a notifier that never receives an event and never emits
    // changed.
    if (m_source.subscribe)
        m_subscription = m_source.subscribe(this, [this](const supabase::AuthState& state) { onAuthState(state); });
}

AuthChangeNotifier::~AuthChangeNotifier()
{
    QObject::disconnect(m_subscription);
}

void AuthChangeNotifier::dispose()
{
    // Repeated calls do nothing, so disposed is emitted at most once.
    if (m_disposed)
        return;
    m_disposed = true;
    QObject::disconnect(m_subscription);
    emit disposed();
}

void AuthChangeNotifier::onAuthState(const supabase::AuthState& state)
{
    if (m_disposed)
        return;
    switch (state.event) {
    case AuthChangeEvent::initialSession:
    case AuthChangeEvent::signedIn:
    case AuthChangeEvent::userUpdated:
    case AuthChangeEvent::passwordRecovery:
        // Both functions must be present; a source missing either one skips the row check but
        // still updates the recovery flag below.
        if (m_source.currentUser && m_source.ensurePublicUserRow) {
            if (std::optional<supabase::User> user = m_source.currentUser())
                // A missing row is made again by the next check; it never fails the notifier.
                runInBackground(
                    [ensure = m_source.ensurePublicUserRow, user = std::move(*user)] { return ensure(user); }, lcAuth,
                    "Ensuring the users row");
        }
        break;
    default:
        break;
    }

    switch (state.event) {
    case AuthChangeEvent::passwordRecovery:
        m_passwordRecovery = true;
        emit changed();
        break;
    case AuthChangeEvent::initialSession:
    case AuthChangeEvent::signedIn:
    case AuthChangeEvent::signedOut:
    case AuthChangeEvent::userUpdated:
        // Every other session event ends a recovery; for example, signedIn after passwordRecovery
        // clears the flag.
        m_passwordRecovery = false;
        emit changed();
        break;
    // These events leave the flag unchanged and emit nothing.
    case AuthChangeEvent::tokenRefreshed:
    case AuthChangeEvent::userDeleted:
    case AuthChangeEvent::mfaChallengeVerified:
        break;
    }
}

}  // namespace talvine
