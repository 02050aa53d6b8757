#include "storage/storage_service.h"

#include "core/database.h"
#include "storage/multipart_body.h"
#include "storage/object_name.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace talvine::backend {
namespace {

struct Payload {
    QByteArray data;
    QString mimeType;
    QString cacheControl;  // "max-age=<seconds>"
};

// "3600" or "max-age=3600" → "max-age=3600"; anything else → the default lifetime.
QString normaliseCacheControl(const QString& value)
{
    static const QRegularExpression seconds(QStringLiteral("^(?:max-age=)?(\\d{1,10})$"));
    const auto match = seconds.match(value.trimmed());
    return QStringLiteral("max-age=") + (match.hasMatch() ? match.captured(1) : QStringLiteral("3600"));
}

bool isSafeMimeType(const QString& type)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+(\s*;[\x20-\x7e]*)?$)"));
    return type.size() <= 255 && pattern.match(type).hasMatch();
}

std::optional<Payload> readPayload(const ApiRequest& request)
{
    const QByteArray contentType = request.header("content-type");
    if (contentType.trimmed().toLower().startsWith("multipart/form-data")) {
        const auto parts = parseMultipart(contentType, request.body);
        if (!parts)
            return std::nullopt;
        Payload payload;
        payload.cacheControl = normaliseCacheControl(QString());
        bool haveFile = false;
        for (const MultipartPart& part : *parts) {
            if (part.name == QLatin1String("cacheControl") && !part.filename) {
                payload.cacheControl = normaliseCacheControl(QString::fromUtf8(part.data));
            } else if (part.name == QLatin1String("metadata") && !part.filename) {
                continue;
            } else if (!haveFile) {
                haveFile = true;
                payload.data = part.data;
                payload.mimeType = part.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                              : QString::fromLatin1(part.contentType);
            }
        }
        if (!haveFile)
            return std::nullopt;
        return payload;
    }
    Payload payload;
    payload.data = request.body;
    payload.mimeType = contentType.isEmpty() ? QStringLiteral("text/plain;charset=UTF-8") : QString::fromLatin1(contentType.trimmed());
    payload.cacheControl = normaliseCacheControl(QString::fromLatin1(request.header("cache-control")));
    return payload;
}

}  // namespace

StorageService::StorageService(ServiceContext& context) : m_context(context), m_dir(context.config.stateDir + QStringLiteral("/storage"))
{
    if (!m_dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create the storage directory");
}

ApiResponse StorageService::error(int statusCode, const char* error, const char* code, const QString& message)
{
    return ApiResponse::json(statusCode >= 500 ? statusCode : 400,
                             QJsonObject{{"statusCode", QString::number(statusCode)},
                                         {"error", QString::fromLatin1(error)},
                                         {"code", QString::fromLatin1(code)},
                                         {"message", message}});
}

QString StorageService::filePath(const QString& version) const
{
    // version is a uuid the database generated; it is checked anyway before it names a file.
    if (QUuid::fromString(version).isNull())
        throw std::runtime_error("stored object version is not a uuid");
    return m_dir.filePath(QUuid::fromString(version).toString(QUuid::WithoutBraces));
}

ApiResponse StorageService::handle(const ApiRequest& request)
{
    const QString& path = request.path;
    if (!path.startsWith(QLatin1String("object/")))
        return error(404, "not_found", "NotFound", QStringLiteral("Route %1:/storage/v1/%2 not found").arg(QString::fromLatin1(request.method), path));
    const QString rest = path.mid(7);
    try {
        if (rest.startsWith(QLatin1String("public/")) && (request.method == "GET" || request.method == "HEAD"))
            return readPublic(request, rest.mid(7));
        if (request.method == "POST")
            return upload(request, rest, false);
        if (request.method == "PUT")
            return upload(request, rest, true);
    } catch (const SqlException&) {
        return error(500, "internal", "DatabaseError", QStringLiteral("Database error"));
    }
    return error(404, "not_found", "NotFound", QStringLiteral("Route %1:/storage/v1/%2 not found").arg(QString::fromLatin1(request.method), path));
}

ApiResponse StorageService::upload(const ApiRequest& request, const QString& objectPath, bool replace)
{
    const auto auth = m_context.auth.authenticate(request, ServiceKind::Storage);
    if (!auth.ok())
        return *auth.error;
    const auto object = ObjectName::parse(objectPath);
    if (!object)
        return error(400, "InvalidKey", "InvalidKey", QStringLiteral("Invalid key: %1").arg(objectPath));
    if (request.body.size() > kMaxObjectBytes)
        return error(413, "Payload too large", "EntityTooLarge", QStringLiteral("The object exceeded the maximum allowed size"));
    const auto payload = readPayload(request);
    if (!payload)
        return error(400, "Invalid Input", "InvalidRequest", QStringLiteral("The multipart body has no file part"));
    if (!isSafeMimeType(payload->mimeType))
        return error(415, "invalid_mime_type", "InvalidMimeType",
                     QStringLiteral("mime type %1 is not supported").arg(payload->mimeType));
    const bool upsert = !replace && request.header("x-upsert").trimmed().toLower() == "true";
    const QString owner = auth.claims.value("sub").toString();

    const QString version = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString target = filePath(version);
    const QJsonObject metadata{{"mimetype", payload->mimeType},
                               {"cacheControl", payload->cacheControl},
                               {"size", payload->data.size()},
                               {"contentLength", payload->data.size()}};
    const QString metadataText = QString::fromUtf8(QJsonDocument(metadata).toJson(QJsonDocument::Compact));
    const QVariant ownerValue = QUuid::fromString(owner).isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(owner);

    struct Stored {
        QString id;
        QString previousVersion;
    };
    std::optional<ApiResponse> refusal;
    Stored stored;
    try {
        stored = m_context.database.runAsRequest(auth.claims, [&](QSqlDatabase& db) -> Stored {
            auto bucket = Database::exec(db, QStringLiteral("select file_size_limit from storage.buckets where id = ?"),
                                         {object->bucket});
            if (!bucket.next()) {
                refusal = error(404, "Bucket not found", "NoSuchBucket", QStringLiteral("Bucket not found"));
                return {};
            }
            if (!bucket.value(0).isNull() && payload->data.size() > bucket.value(0).toLongLong()) {
                refusal = error(413, "Payload too large", "EntityTooLarge",
                                QStringLiteral("The object exceeded the maximum allowed size"));
                return {};
            }
            auto previous = Database::exec(
                db, QStringLiteral("select version::text from storage.objects where bucket_id = ? and name = ?"),
                {object->bucket, object->name});
            Stored result;
            if (previous.next())
                result.previousVersion = previous.value(0).toString();

            QSqlQuery written = [&] {
                if (replace) {
                    return Database::exec(db, QStringLiteral(R"(
                        update storage.objects
                           set version = ?::uuid, metadata = ?::jsonb, owner = ?::uuid, updated_at = now()
                         where bucket_id = ? and name = ?
                        returning id::text)"),
                                          {version, metadataText, ownerValue, object->bucket, object->name});
                }
                if (upsert) {
                    return Database::exec(db, QStringLiteral(R"(
                        insert into storage.objects (bucket_id, name, owner, version, metadata)
                        values (?, ?, ?::uuid, ?::uuid, ?::jsonb)
                        on conflict (bucket_id, name) do update
                           set version = excluded.version, metadata = excluded.metadata, owner = excluded.owner,
                               updated_at = now()
                        returning id::text)"),
                                          {object->bucket, object->name, ownerValue, version, metadataText});
                }
                return Database::exec(db, QStringLiteral(R"(
                    insert into storage.objects (bucket_id, name, owner, version, metadata)
                    values (?, ?, ?::uuid, ?::uuid, ?::jsonb)
                    returning id::text)"),
                                      {object->bucket, object->name, ownerValue, version, metadataText});
            }();
            if (!written.next()) {
                refusal = error(404, "not_found", "NoSuchKey", QStringLiteral("Object not found"));
                return {};
            }
            result.id = written.value(0).toString();

            // The bytes are in place before the row that names them commits.
            QSaveFile file(target);
            if (!file.open(QIODevice::WriteOnly) || file.write(payload->data) != payload->data.size() || !file.commit())
                throw std::runtime_error("cannot write the object's file");
            return result;
        });
    } catch (const SqlException& failure) {
        QFile::remove(target);
        const QString& code = failure.error().code;
        if (code == QLatin1String("23505"))
            return error(409, "Duplicate", "KeyAlreadyExists", QStringLiteral("The resource already exists"));
        if (code == QLatin1String("42501"))
            return error(403, "Unauthorized", "AccessDenied",
                         QStringLiteral("new row violates row-level security policy"));
        throw;
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    if (refusal) {
        QFile::remove(target);
        return *refusal;
    }
    if (!stored.previousVersion.isEmpty() && stored.previousVersion != version)
        QFile::remove(filePath(stored.previousVersion));
    return ApiResponse::json(200, QJsonObject{{"Id", stored.id}, {"Key", object->bucket + QLatin1Char('/') + object->name}});
}

ApiResponse StorageService::readPublic(const ApiRequest&, const QString& objectPath)
{
    const auto object = ObjectName::parse(objectPath);
    if (!object)
        return error(400, "InvalidKey", "InvalidKey", QStringLiteral("Invalid key: %1").arg(objectPath));
    struct Found {
        bool bucket = false;
        bool isPublic = false;
        QString version;
        QJsonObject metadata;
    };
    const Found found = m_context.database.runAsServer([&](QSqlDatabase& db) {
        Found result;
        auto bucket = Database::exec(db, QStringLiteral("select public from storage.buckets where id = ?"), {object->bucket});
        if (!bucket.next())
            return result;
        result.bucket = true;
        result.isPublic = bucket.value(0).toBool();
        if (!result.isPublic)
            return result;
        auto row = Database::exec(db, QStringLiteral(R"(
            select version::text, metadata::text from storage.objects where bucket_id = ? and name = ?)"),
                                  {object->bucket, object->name});
        if (row.next()) {
            result.version = row.value(0).toString();
            result.metadata = QJsonDocument::fromJson(row.value(1).toString().toUtf8()).object();
        }
        return result;
    });
    if (!found.bucket || !found.isPublic)
        return error(404, "Bucket not found", "NoSuchBucket", QStringLiteral("Bucket not found"));
    if (found.version.isEmpty())
        return error(404, "not_found", "NoSuchKey", QStringLiteral("Object not found"));
    QFile file(filePath(found.version));
    if (!file.open(QIODevice::ReadOnly))
        return error(404, "not_found", "NoSuchKey", QStringLiteral("Object not found"));
    const QString mimeType = found.metadata.value("mimetype").toString();
    auto response = ApiResponse::bytes(200, file.readAll(),
                                       isSafeMimeType(mimeType) ? mimeType.toLatin1() : QByteArray("application/octet-stream"));
    response.setHeader("Cache-Control", normaliseCacheControl(found.metadata.value("cacheControl").toString()).toLatin1());
    response.setHeader("ETag", '"' + found.version.toLatin1() + '"');
    return response;
}

}  // namespace talvine::backend
