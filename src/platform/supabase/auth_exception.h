#pragma once

#include "supabase/supabase_exception.h"

namespace talvine::supabase {

// An authentication error. statusCode() is the HTTP status as text ("400", "500"; empty when
// the failure happened before any answer); code() the server's error code
// ("invalid_credentials", "session_not_found", ...) or a client-side one
// ("pkce_code_verifier_not_found", "session_missing").
class AuthException : public SupabaseException {
public:
    AuthException(QString message, QString statusCode = {}, QString code = {})
        : SupabaseException(std::move(message)), m_statusCode(std::move(statusCode)), m_code(std::move(code))
    {}

    const QString& statusCode() const noexcept { return m_statusCode; }
    const QString& code() const noexcept { return m_code; }

private:
    QString m_statusCode;
    QString m_code;
};

}  // namespace talvine::supabase
