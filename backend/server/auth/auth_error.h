#pragma once

#include "core/api_request.h"
#include "core/api_response.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <stdexcept>

namespace talvine::backend {

// A refusal of the sign-in service: HTTP status, error code (e.g. "flow_state_not_found") and
// message, plus any extra body members (e.g. "weak_password").
class AuthError : public std::runtime_error {
public:
    AuthError(int status, QByteArray code, QString message, QJsonObject extra = {});

    int status() const { return m_status; }
    const QByteArray& code() const { return m_code; }
    const QString& message() const { return m_message; }

    // The body in the shape the request asked for: {"code","message"} with the response header
    // X-Supabase-Api-Version when the request sent version 2024-01-01 or later, else the legacy
    // {"code":<status>,"error_code","msg"}. x-sb-error-code carries the code either way.
    ApiResponse toResponse(const ApiRequest& request) const;

private:
    int m_status;
    QByteArray m_code;
    QString m_message;
    QJsonObject m_extra;
};

}  // namespace talvine::backend
