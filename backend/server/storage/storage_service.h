#pragma once

#include "core/api_service.h"
#include "core/service_context.h"

#include <QDir>

namespace talvine::backend {

// /storage/v1: object upload (POST new, PUT replace, x-upsert), raw or multipart, with the
// caller's rights on storage.objects; public reads of public buckets with the stored type and
// cache lifetime. The bytes are files named by each write's version id in <state>/storage.
class StorageService : public ApiService {
public:
    static constexpr qint64 kMaxObjectBytes = 50LL * 1024 * 1024;

    explicit StorageService(ServiceContext& context);
    ApiResponse handle(const ApiRequest& request) override;

    // The storage service's error body; the HTTP status is 400 for client errors (statusCode
    // carries the meaning) and 500 for server errors.
    static ApiResponse error(int statusCode, const char* error, const char* code, const QString& message);

private:
    ApiResponse upload(const ApiRequest& request, const QString& objectPath, bool replace);
    ApiResponse readPublic(const ApiRequest& request, const QString& objectPath);
    QString filePath(const QString& version) const;

    ServiceContext m_context;
    QDir m_dir;
};

}  // namespace talvine::backend
