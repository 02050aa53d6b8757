/*
 * Turns the auth client's signals into the sign-in notice. A failed link becomes a signInFailed
 * notice with a described message, unless a session already exists. An expired session becomes a
 * sessionExpired notice, and a signed-in or password-recovery event clears the notice. Every
 * change goes through set(), which emits changed() only when the value actually differs.
 */
#include "features/auth/presentation/controllers/sign_in_notice.h"

#include "core/di/supabase_client_provider.h"
#include "core/error/auth_error_message.h"
#include "supabase/auth_client.h"
#include "supabase/auth_exception.h"

namespace talvine {

SignInNotice::SignInNotice(supabase::AuthClient& auth, QObject* parent) : QObject(parent), m_auth(&auth)
{
    connect(&auth, &supabase::AuthClient::linkFailed, this, [this](const QString& message, const QString& code) {
        // A link that fails while someone is signed in (a second answer to one sign-in) has no
        // sign-in screen to go to.
        if (m_auth && m_auth->currentSession())
            return;
        set(Notice{Kind::signInFailed, describeAuthError(supabase::AuthException(message, {}, code))});
    });
    connect(&auth, &supabase::AuthClient::sessionExpired, this, [this](const QString&) {
        set(Notice{Kind::sessionExpired, {}});
    });
    connect(&auth, &supabase::AuthClient::authStateChanged, this, [this](const supabase::AuthState& state) {
        if (state.event == supabase::AuthChangeEvent::signedIn
            || state.event == supabase::AuthChangeEvent::passwordRecovery)
            clear();
    });
}

void SignInNotice::clear()
{
    set(std::nullopt);
}

void SignInNotice::set(std::optional<Notice> notice)
{
    // Equal notices, with the same kind and message, emit nothing, so a repeated failure does not
    // make listeners redraw.
    if (m_current == notice)
        return;
    m_current = std::move(notice);
    emit changed();
}

const state::Provider<std::shared_ptr<SignInNotice>> signInNoticeProvider{
    [](state::Ref& ref) { return std::make_shared<SignInNotice>(ref.watch(supabaseClientProvider)->auth()); }};

}  // namespace talvine
