#include "core/service_context.h"

#include "auth/auth_service.h"
#include "functions/functions_service.h"
#include "geo/geocoder_service.h"
#include "geo/tile_service.h"
#include "rest/rest_service.h"
#include "storage/storage_service.h"
// Further services' headers go here (one line each).
#include "realtime/realtime_hub.h"

#include <memory>

namespace talvine::backend {

void registerServices(ServiceContext& context)
{
    BackendServer& server = context.server;
    server.addService(QStringLiteral("/auth/v1"), std::make_shared<AuthService>(context));
    server.addService(QStringLiteral("/storage/v1"), std::make_shared<StorageService>(context));
    server.addService(QStringLiteral("/functions/v1"), std::make_shared<FunctionsService>(context));
    server.addService(QStringLiteral("/geocoder"), std::make_shared<GeocoderService>());
    server.addService(QStringLiteral("/tiles"), std::make_shared<TileService>());
    server.addService(QStringLiteral("/rest/v1"), std::make_shared<RestService>(context));
    // Mount further services here, one line each, e.g.:
    //   server.addService(QStringLiteral("/rest/v1"), std::make_shared<RestService>(context));
    //   server.keepAlive(std::make_shared<RealtimeHub>(context));  // hooks server.httpServer()
    const auto hub = RealtimeHub::install(context);
    server.keepAlive(hub);
    server.addUpgradeCheck(QStringLiteral("/realtime/v1"),
                           [hub = hub.get()](const ApiRequest& request) { return hub->upgradeRefusal(request); });
}

}  // namespace talvine::backend
