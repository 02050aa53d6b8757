/*
 * Turns a sign-in refusal into an HTTP reply whose body shape depends on the API version header
 * the client sent. The extra members are copied in first, so the code and message keys written
 * afterwards replace any members of the same name.
 */
#include "auth/auth_error.h"

namespace talvine::backend {

AuthError::AuthError(int status, QByteArray code, QString message, QJsonObject extra)
    : std::runtime_error(message.toStdString()),
      m_status(status),
      m_code(std::move(code)),
      m_message(std::move(message)),
      m_extra(std::move(extra))
{}

ApiResponse AuthError::toResponse(const ApiRequest& request) const
{
    // Version names are dates, so they compare as text.
    const QByteArray version = request.header("x-supabase-api-version").trimmed();
    // A ten-character value such as "2024-06-15" sorts after "2024-01-01" byte by byte, so it gets
    // the dated shape. An absent or empty header, or "2024-1-1" (eight characters), gets the
    // legacy shape.
    const bool dated = version.size() == 10 && version >= QByteArray("2024-01-01");
    QJsonObject body = m_extra;
    if (dated) {
        body.insert("code", QString::fromLatin1(m_code));
        body.insert("message", m_message);
    } else {
        body.insert("code", m_status);
        body.insert("error_code", QString::fromLatin1(m_code));
        body.insert("msg", m_message);
    }
    auto response = ApiResponse::json(m_status, body);
    if (dated)
        response.setHeader("X-Supabase-Api-Version", "2024-01-01");
    response.setHeader("x-sb-error-code", m_code);
    return response;
}

}  // namespace talvine::backend
