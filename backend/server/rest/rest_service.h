#pragma once

#include "core/api_service.h"
#include "core/service_context.h"
#include "rest/schema_catalogue.h"

#include <QMutex>

#include <memory>

namespace talvine::backend {

// /rest/v1: tables and views (GET, HEAD, POST, PATCH, DELETE) and functions (/rpc/<name>) of the
// exposed schema in the PostgREST protocol. Each request runs in one transaction with the
// request's role and claims, so the row-level rules decide what it reads and writes.
class RestService : public ApiService {
public:
    // The largest request body taken.
    static constexpr qint64 kMaxBodyBytes = 1024 * 1024;

    explicit RestService(ServiceContext& context);
    ApiResponse handle(const ApiRequest& request) override;

    // The schemas a request may name in Accept-Profile / Content-Profile.
    static QStringList exposedSchemas();

private:
    ApiResponse answer(const ApiRequest& request);
    // The catalogue, read on first use (and again after a failed read).
    std::shared_ptr<const rest::SchemaCatalogue> catalogue();

    ServiceContext m_context;
    QMutex m_catalogueMutex;
    std::shared_ptr<const rest::SchemaCatalogue> m_catalogue;
};

}  // namespace talvine::backend
