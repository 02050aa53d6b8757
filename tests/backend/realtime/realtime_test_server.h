#pragma once

// A bare backend server in front of one RealtimeHub: WebSocket upgrades go through the hub's
// handshake check (accepted ones are handed to the hub), everything else is 404. Lets a test
// stop and start "the server" around a hub of its own.

#include "core/backend_server.h"
#include "realtime/realtime_hub.h"

namespace talvine::testing {

class RealtimeTestServer : public backend::BackendServer {
public:
    explicit RealtimeTestServer(backend::RealtimeHub& hub)
    {
        hub.attach(*this);
        addUpgradeCheck(QStringLiteral("/realtime/v1"),
                        [&hub](const backend::ApiRequest& request) { return hub.upgradeRefusal(request); });
    }
};

}  // namespace talvine::testing
