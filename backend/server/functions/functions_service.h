#pragma once

#include "core/api_service.h"
#include "core/service_context.h"

namespace talvine::backend {

// /functions/v1/<name>: the edge functions, each an SQL function edge.<name>(payload jsonb) run
// with the caller's rights. A refusal raised as SQLSTATE "PTxyz" answers status xyz with
// {"error": message}.
class FunctionsService : public ApiService {
public:
    explicit FunctionsService(ServiceContext& context) : m_context(context) {}
    ApiResponse handle(const ApiRequest& request) override;

    // The SQL function of a function name, empty when there is no such function.
    static QString sqlFunction(const QString& name);

private:
    ServiceContext m_context;
};

}  // namespace talvine::backend
