#pragma once

#include "supabase/session.h"

#include <QMetaType>
#include <optional>

namespace talvine::supabase {

enum class AuthChangeEvent {
    initialSession,
    passwordRecovery,
    signedIn,
    signedOut,
    tokenRefreshed,
    userUpdated,
    userDeleted,
    mfaChallengeVerified,
};

// One entry of the auth state stream: what happened and the session after it.
struct AuthState {
    AuthChangeEvent event = AuthChangeEvent::initialSession;
    std::optional<Session> session;

    friend bool operator==(const AuthState&, const AuthState&) = default;
};

}  // namespace talvine::supabase

Q_DECLARE_METATYPE(talvine::supabase::AuthState)
