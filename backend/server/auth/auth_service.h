#pragma once

#include "auth/redirect_policy.h"
#include "auth/session_store.h"
#include "core/api_service.h"
#include "core/service_context.h"

#include <QJsonObject>

namespace talvine::backend {

// /auth/v1: sign-in with the "google" provider (a local consent page; login_hint picks an account
// without it) and PKCE, the token grants, password recovery through the local mail outbox, the
// user endpoints and sign-out.
class AuthService : public ApiService {
public:
    static constexpr int kFlowSeconds = 300;
    static constexpr int kRecoveryLinkSeconds = 3600;

    explicit AuthService(ServiceContext& context);
    ApiResponse handle(const ApiRequest& request) override;

private:
    ApiResponse route(const ApiRequest& request);
    ApiResponse authorize(const ApiRequest& request);
    ApiResponse callback(const ApiRequest& request);
    ApiResponse token(const ApiRequest& request);
    ApiResponse recover(const ApiRequest& request);
    ApiResponse verify(const ApiRequest& request);
    ApiResponse getUser(const ApiRequest& request);
    ApiResponse updateUser(const ApiRequest& request);
    ApiResponse logout(const ApiRequest& request);
    ApiResponse outbox(const ApiRequest& request);

    // The gateway's key check; throws the refusal as an ApiResponse.
    QJsonObject requireKey(const ApiRequest& request) const;
    // Claims of a signed-in user's token (sub and session_id), with the session checked.
    QJsonObject requireUser(const ApiRequest& request);
    // Issues the auth code of a flow for an account and redirects to the flow's address with it.
    ApiResponse completeFlow(const QString& flowId, const QString& userId);

    ServiceContext m_context;
    SessionStore m_sessions;
    RedirectPolicy m_redirects;
};

}  // namespace talvine::backend
