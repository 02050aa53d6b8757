#pragma once

#include "core/backend_server.h"
#include "core/database.h"
#include "core/jwt.h"
#include "core/request_auth.h"
#include "core/server_config.h"

namespace talvine::backend {

// What every service is built with. All members outlive the services.
struct ServiceContext {
    const ServerConfig& config;
    Database& database;
    const Jwt& jwt;
    const RequestAuth& auth;
    BackendServer& server;
};

// Builds every service and mounts it on context.server (one line per service).
void registerServices(ServiceContext& context);

}  // namespace talvine::backend
