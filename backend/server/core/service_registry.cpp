#include "core/service_context.h"

#include "auth/auth_service.h"
#include "core/worker_pool.h"
#include "functions/functions_service.h"
#include "geo/geocoder_service.h"
#include "geo/tile_service.h"
#include "rest/rest_service.h"
#include "storage/storage_service.h"
// Further services' headers go here (one line each).
#include "realtime/realtime_hub.h"

#include <memory>

namespace talvine::backend {
namespace {

// Each service that waits on the database gets threads (and so connections) of its own, as the
// hosted services each have their own pool: a slow request holds only its own service's threads.
std::shared_ptr<WorkerPool> databasePool(ServiceContext& context, const QString& name, int threads)
{
    Database* database = &context.database;
    return std::make_shared<WorkerPool>(name, threads,
                                        WorkerPool::ThreadHooks{[database] { database->openThreadConnection(); },
                                                                [database] { database->closeThreadConnection(); }});
}

MountOptions mount(std::shared_ptr<WorkerPool> pool, qint64 maxBodyBytes)
{
    MountOptions options;
    options.pool = std::move(pool);
    options.body.maxBytes = maxBodyBytes;
    return options;
}

}  // namespace

void registerServices(ServiceContext& context)
{
    BackendServer& server = context.server;
    constexpr qint64 KiB = 1024;
    server.addService(QStringLiteral("/auth/v1"), std::make_shared<AuthService>(context),
                      mount(databasePool(context, QStringLiteral("auth"), 2), 64 * KiB));

    auto storage = std::make_shared<StorageService>(context);
    MountOptions storageMount
        = mount(databasePool(context, QStringLiteral("storage"), 2), StorageService::kMaxRequestBytes);
    storageMount.body.spoolDirectory = storage->spoolDirectory();
    storageMount.tooLarge = &StorageService::requestTooLarge;
    server.addService(QStringLiteral("/storage/v1"), storage, storageMount);

    server.addService(QStringLiteral("/functions/v1"), std::make_shared<FunctionsService>(context),
                      mount(databasePool(context, QStringLiteral("functions"), 2), 64 * KiB));
    server.addService(QStringLiteral("/geocoder"), std::make_shared<GeocoderService>(), mount(nullptr, 16 * KiB));
    server.addService(QStringLiteral("/tiles"), std::make_shared<TileService>(), mount(nullptr, 16 * KiB));
    server.addService(QStringLiteral("/rest/v1"), std::make_shared<RestService>(context),
                      mount(databasePool(context, QStringLiteral("rest"), 4), RestService::kMaxBodyBytes));
    // Mount further services here, one line each, e.g.:
    //   server.addService(QStringLiteral("/rest/v1"), std::make_shared<RestService>(context), mount(pool, bytes));
    //   server.keepAlive(std::make_shared<RealtimeHub>(context));  // takes the server's WebSockets
    const auto hub = RealtimeHub::install(context);
    server.keepAlive(hub);
    server.addUpgradeCheck(QStringLiteral("/realtime/v1"),
                           [hub = hub.get()](const ApiRequest& request) { return hub->upgradeRefusal(request); });
}

}  // namespace talvine::backend
