#pragma once

#include "core/api_service.h"
#include "core/service_context.h"

#include <QDir>

namespace talvine::backend {

// /storage/v1: object upload (POST new, PUT replace, x-upsert), raw or multipart, and delete (one
// object, or several named in {"prefixes": [...]}), with the caller's rights on storage.objects;
// public reads of public buckets with the stored type and cache lifetime. Types a browser would
// run as a page (HTML, XHTML, SVG) are served as plain text, and every read forbids sniffing and
// sandboxes what it serves. The bytes are files named by each write's version id in
// <state>/storage; request bodies arrive as files in spoolDirectory().
class StorageService : public ApiService {
public:
    static constexpr qint64 kMaxObjectBytes = 50LL * 1024 * 1024;
    // A request's body: an object and its multipart framing.
    static constexpr qint64 kMaxRequestBytes = kMaxObjectBytes + 64 * 1024;
    // A delete's JSON body.
    static constexpr qint64 kMaxDeleteBodyBytes = 1024 * 1024;

    explicit StorageService(ServiceContext& context);
    ApiResponse handle(const ApiRequest& request) override;

    // Where the server writes the bodies of requests to this service (next to the stored files,
    // so a body moves into place without a copy).
    QString spoolDirectory() const;
    // The answer to a request whose body is larger than kMaxRequestBytes (HTTP 413).
    static ApiResponse requestTooLarge();
    // The Content-Type an object of this stored type is served with.
    static QByteArray servedType(const QString& storedType);

    // The storage service's error body; the HTTP status is 400 for client errors (statusCode
    // carries the meaning) and 500 for server errors.
    static ApiResponse error(int statusCode, const char* error, const char* code, const QString& message);

private:
    ApiResponse upload(const ApiRequest& request, const QString& objectPath, bool replace);
    ApiResponse readPublic(const ApiRequest& request, const QString& objectPath);
    ApiResponse removeOne(const ApiRequest& request, const QString& objectPath);
    ApiResponse removeMany(const ApiRequest& request, const QString& bucket);
    void removeFiles(const QStringList& versions) const;
    QString filePath(const QString& version) const;

    ServiceContext m_context;
    QDir m_dir;
};

}  // namespace talvine::backend
