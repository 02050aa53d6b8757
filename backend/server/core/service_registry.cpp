#include "core/service_context.h"

#include "auth/auth_service.h"
// Further services' headers go here (one line each).

#include <memory>

namespace talvine::backend {

void registerServices(ServiceContext& context)
{
    BackendServer& server = context.server;
    server.addService(QStringLiteral("/auth/v1"), std::make_shared<AuthService>(context));
    // Mount further services here, one line each, e.g.:
    //   server.addService(QStringLiteral("/rest/v1"), std::make_shared<RestService>(context));
    //   server.keepAlive(std::make_shared<RealtimeHub>(context));  // hooks server.httpServer()
}

}  // namespace talvine::backend
