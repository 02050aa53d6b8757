#pragma once

#include "supabase/http_transport.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <functional>
#include <memory>

namespace talvine::supabase {

struct StorageContext {
    QUrl storageUrl;  // <project>/storage/v1
    std::function<QCoro::Task<HttpResponse>(HttpRequest)> send;
};

// The objects of one bucket (SupabaseClient::storage().from(bucket)).
class StorageFileApi {
public:
    StorageFileApi(std::shared_ptr<const StorageContext> context, QString bucket);

    // Uploads bytes to path with their MIME type; upsert overwrites an existing object;
    // cacheControl is the cache lifetime in seconds. Gives the object's key
    // ("<bucket>/<path>"). Failures raise StorageException.
    QCoro::Task<QString> upload(QString path, QByteArray data, QString contentType, bool upsert = false,
                                QString cacheControl = QStringLiteral("3600")) const;
    // Deletes the objects at the paths ({"prefixes": [...]}) and gives the objects deleted; an
    // object the caller may not delete (or that does not exist) is left out, not an error.
    // Failures raise StorageException.
    QCoro::Task<QJsonArray> remove(QStringList paths) const;
    // The public address of an object in a public bucket.
    QUrl getPublicUrl(const QString& path) const;

    // path without leading/trailing '/' and with repeated '/' collapsed.
    static QString cleanPath(const QString& path);

private:
    QString encodedObjectPath(const QString& path) const;
    // The answer's body as JSON; raises the StorageException of a failed answer.
    static QJsonDocument checkedBody(const HttpResponse& response);

    std::shared_ptr<const StorageContext> m_context;
    QString m_bucket;
};

}  // namespace talvine::supabase
