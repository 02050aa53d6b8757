#pragma once

#include "core/api_service.h"
#include "core/service_context.h"

namespace talvine::backend {

// /auth/v1: the sign-in service.
class AuthService : public ApiService {
public:
    explicit AuthService(ServiceContext& context);
    ApiResponse handle(const ApiRequest& request) override;

private:
    ServiceContext m_context;
};

}  // namespace talvine::backend
