#include "auth/auth_service.h"

#include <QJsonObject>

namespace talvine::backend {

AuthService::AuthService(ServiceContext& context) : m_context(context) {}

ApiResponse AuthService::handle(const ApiRequest& request)
{
    if (request.path == QLatin1String("health") && (request.method == "GET" || request.method == "HEAD")) {
        return ApiResponse::json(200, QJsonObject{{"version", "talvine-local"},
                                                  {"name", "GoTrue"},
                                                  {"description", "GoTrue is a user registration and authentication API"}});
    }
    auto response = ApiResponse::json(404, QJsonObject{{"code", "not_found"}, {"message", "Not Found"}});
    response.setHeader("X-Supabase-Api-Version", "2024-01-01");
    return response;
}

}  // namespace talvine::backend
