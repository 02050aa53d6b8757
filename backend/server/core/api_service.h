#pragma once

#include "core/api_request.h"
#include "core/api_response.h"

namespace talvine::backend {

// One service of the backend, mounted below a path prefix by BackendServer. handle() may throw:
// the server answers an escaped exception with 500 and keeps running.
class ApiService {
public:
    virtual ~ApiService() = default;
    virtual ApiResponse handle(const ApiRequest& request) = 0;
};

}  // namespace talvine::backend
