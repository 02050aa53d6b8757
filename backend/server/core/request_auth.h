#pragma once

#include "core/api_request.h"
#include "core/api_response.h"
#include "core/jwt.h"

#include <QJsonObject>

#include <optional>

namespace talvine::backend {

// Whose error shape a refused request gets.
enum class ServiceKind { Auth, Rest, Storage, Functions, Realtime };

struct AuthOutcome {
    QJsonObject claims;  // verified claims when error is empty
    std::optional<ApiResponse> error;  // the 401 (or service-shaped) refusal otherwise
    bool ok() const { return !error.has_value(); }
    QString role() const;  // the claims' role, "anon" when missing
};

// The gateway's and services' check of a request's keys: an apikey (header or url parameter) that
// is a token of ours for the anon or service role is required; the Authorization bearer token, or
// the apikey when there is none, gives the claims the request runs with.
class RequestAuth {
public:
    explicit RequestAuth(const Jwt& jwt) : m_jwt(jwt) {}

    AuthOutcome authenticate(const ApiRequest& request, ServiceKind kind) const;

    // The gateway's refusal bodies.
    static ApiResponse missingApiKey();
    static ApiResponse invalidApiKey();
    // A service's refusal of a bad or expired bearer token.
    static ApiResponse invalidToken(ServiceKind kind, const Jwt::Error& error);

    const Jwt& jwt() const { return m_jwt; }

private:
    const Jwt& m_jwt;
};

// The bearer token of an Authorization header ("Bearer <token>", scheme without case), if any.
std::optional<QByteArray> bearerToken(const ApiRequest& request);

}  // namespace talvine::backend
