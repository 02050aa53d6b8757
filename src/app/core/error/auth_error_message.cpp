/*
 * Picks the sentence a user sees for a failed authentication call. A retryable failure with status
 * "500" gets a fixed sentence about the reset email. Any other auth error gets its own trimmed
 * message. Everything else gets one generic sentence, which is also what the exception_ptr
 * overload returns for a null or non-exception failure.
 */
#include "core/error/auth_error_message.h"

#include "supabase/auth_retryable_fetch_exception.h"

namespace talvine {

QString describeAuthError(const std::exception& error)
{
    if (const auto* retryable = dynamic_cast<const supabase::AuthRetryableFetchException*>(&error)) {
        // The status is compared as text; a retryable failure with any other status falls through
        // to the general auth check below.
        if (retryable->statusCode() == QLatin1String("500")) {
            return QStringLiteral(
                "Password reset email could not be prepared right now. Please try again shortly. If it keeps "
                "happening, check Supabase Auth email and redirect URL configuration.");
        }
    }
    if (const auto* auth = dynamic_cast<const supabase::AuthException*>(&error)) {
        const QString message = auth->message().trimmed();
        // A blank or whitespace-only message gets the generic sentence instead.
        if (!message.isEmpty())
            return message;
    }
    return QStringLiteral("Something went wrong while contacting authentication services.");
}

QString describeAuthError(const std::exception_ptr& error)
{
    const QString fallback = QStringLiteral("Something went wrong while contacting authentication services.");
    if (!error)
        return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return describeAuthError(e);
    } catch (...) {
        return fallback;  // a failure that is not an exception object says nothing more
    }
}

}  // namespace talvine
