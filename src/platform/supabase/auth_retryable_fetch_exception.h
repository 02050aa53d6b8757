#pragma once

#include "supabase/auth_exception.h"

namespace talvine::supabase {

// The auth request failed in a way worth retrying: no answer at all (empty status code) or a
// server-side status 500-504 / 520-530 (status code as text, e.g. "500").
class AuthRetryableFetchException : public AuthException {
public:
    explicit AuthRetryableFetchException(QString message, QString statusCode = {})
        : AuthException(std::move(message), std::move(statusCode), QStringLiteral("retryable_fetch"))
    {}
};

}  // namespace talvine::supabase
