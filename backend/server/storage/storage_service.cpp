/*
 * Serves the storage routes: handle() picks upload, public read or one of the two deletes from the
 * method and the path below "object/", and turns database errors it catches into a 500 reply. Each
 * write gets a fresh version uuid that names the object's file in the storage directory. upload()
 * writes that file inside the transaction that records the version, and removes the previous
 * version's file only after the new row is in. The deletes remove files only once their rows are
 * gone. RequestBody reads a body from memory or from its spooled file, and readPayload() decides
 * which byte range of it an upload stores.
 */
#include "storage/storage_service.h"

#include "core/database.h"
#include "storage/multipart_body.h"
#include "storage/object_name.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

namespace talvine::backend {
namespace {

// "3600" or "max-age=3600" → "max-age=3600"; anything else → the default lifetime.
QString normaliseCacheControl(const QString& value)
{
    // An optional "max-age=" and then 1 to 10 digits, after trimming. For example " max-age=60 "
    // gives "max-age=60", "120" gives "max-age=120", and "no-cache" or an empty string gives
    // "max-age=3600".
    static const QRegularExpression seconds(QStringLiteral("^(?:max-age=)?(\\d{1,10})$"));
    const auto match = seconds.match(value.trimmed());
    return QStringLiteral("max-age=") + (match.hasMatch() ? match.captured(1) : QStringLiteral("3600"));
}

bool isSafeMimeType(const QString& type)
{
    // A type and subtype made of token characters, then optionally ';' and parameters of printable
    // ASCII. So "image/png; charset=x" passes, while "text/html\r\n" or a type without '/' fails.
    // Strings over 255 characters fail before the pattern is tried.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[A-Za-z0-9!#$&^_.+-]+/[A-Za-z0-9!#$&^_.+-]+(\s*;[\x20-\x7e]*)?$)"));
    return type.size() <= 255 && pattern.match(type).hasMatch();
}

// A request's body to read: the body itself, or the file the server spooled it to, mapped into
// memory only when its parts must be found.
class RequestBody {
public:
    // Only a reference is kept, so the request must outlive this object.
    explicit RequestBody(const ApiRequest& request) : m_request(request) {}

    bool inFile() const { return !m_request.bodyFile.isEmpty(); }
    const QString& fileName() const { return m_request.bodyFile; }
    // A spooled body's size is read from the file system, so the file is not opened or mapped.
    qint64 size() const { return inFile() ? QFileInfo(m_request.bodyFile).size() : m_request.body.size(); }

    // The whole body as bytes (a view of the mapped file, which lives as long as this object).
    const QByteArray& bytes()
    {
        // An in-memory body is returned as it is.
        if (!inFile())
            return m_request.body;
        // The file is mapped on the first call only; later calls return the same m_mapped.
        if (!m_file.isOpen()) {
            m_file.setFileName(m_request.bodyFile);
            if (!m_file.open(QIODevice::ReadOnly))
                throw std::runtime_error("cannot read the request body");
            const qint64 size = m_file.size();
            // An empty file is not mapped, so it reads as an empty QByteArray.
            if (size > 0) {
                const uchar* map = m_file.map(0, size);
                if (!map)
                    throw std::runtime_error("cannot map the request body");
                // fromRawData does not copy, so these bytes stay valid only while m_file stays
                // open and mapped, that is, for this RequestBody's lifetime.
                m_mapped = QByteArray::fromRawData(reinterpret_cast<const char*>(map), qsizetype(size));
            }
        }
        return m_mapped;
    }

private:
    // The request this body belongs to; it holds either the in-memory body or the spool file's
    // name.
    const ApiRequest& m_request;
    // Open only after bytes() has mapped a spooled body.
    QFile m_file;
    // The mapped view; empty until bytes() maps a non-empty file.
    QByteArray m_mapped;
};

// Which bytes of the body an upload stores, and how.
struct Payload {
    bool wholeBody = false;  // all of it (a raw upload)
    qsizetype offset = 0;  // else this range (a multipart upload's file part)
    qsizetype size = 0;
    QString mimeType;
    QString cacheControl;  // "max-age=<seconds>"
};

// A multipart body is parsed over the whole mapped body. Its cacheControl field sets the lifetime,
// its metadata field is skipped, and the first other part is the file. The result is nothing when
// parsing fails or no file part exists. Any other body is stored whole, with its Content-Type and
// Cache-Control headers.
std::optional<Payload> readPayload(const ApiRequest& request, RequestBody& body)
{
    const QByteArray contentType = request.header("content-type");
    // The comparison is case-insensitive and ignores surrounding whitespace, so "
    // Multipart/Form-Data; boundary=x" counts as multipart.
    if (contentType.trimmed().toLower().startsWith("multipart/form-data")) {
        const QByteArray& bytes = body.bytes();
        const auto parts = parseMultipart(contentType, bytes);
        if (!parts)
            return std::nullopt;
        Payload payload;
        // Set the default first, so it holds when no cacheControl field is sent.
        payload.cacheControl = normaliseCacheControl(QString());
        bool haveFile = false;
        for (const MultipartPart& part : *parts) {
            // Only a field without a filename counts as an option. A part named cacheControl that
            // carries a filename is taken as the file instead.
            if (part.name == QLatin1String("cacheControl") && !part.filename) {
                // Only the field's first 64 bytes are read.
                payload.cacheControl = normaliseCacheControl(QString::fromUtf8(part.dataIn(bytes).left(64)));
            } else if (part.name == QLatin1String("metadata") && !part.filename) {
                continue;
            } else if (!haveFile) {
                haveFile = true;
                payload.offset = part.offset;
                payload.size = part.size;
                // A file part without its own Content-Type is stored as application/octet-stream.
                payload.mimeType = part.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                              : QString::fromLatin1(part.contentType);
            }
        }
        if (!haveFile)
            return std::nullopt;
        return payload;
    }
    Payload payload;
    payload.wholeBody = true;
    // The size comes from the spool file or from the in-memory body, whichever holds it.
    payload.size = qsizetype(body.size());
    // A raw upload without a Content-Type header is stored as UTF-8 text.
    payload.mimeType = contentType.isEmpty() ? QStringLiteral("text/plain;charset=UTF-8")
                                             : QString::fromLatin1(contentType.trimmed());
    payload.cacheControl = normaliseCacheControl(QString::fromLatin1(request.header("cache-control")));
    return payload;
}

// Puts the payload's bytes at target: a whole spooled body is moved there, anything else written.
void storePayload(RequestBody& body, const Payload& payload, const QString& target)
{
    // A spooled raw body is renamed into place rather than copied. The spool directory sits inside
    // the storage directory, and after the rename the spool file no longer exists. The target is a
    // fresh uuid, so it does not exist yet.
    if (payload.wholeBody && body.inFile()) {
        if (!QFile::rename(body.fileName(), target))
            throw std::runtime_error("cannot move the object's file into place");
        return;
    }
    // Otherwise the stored range is copied out of the in-memory or mapped body. For example, a
    // file part with offset 180 and size 1000 writes bytes 180 to 1179.
    const QByteArray& bytes = body.bytes();
    const char* data = bytes.constData() + (payload.wholeBody ? 0 : payload.offset);
    // QSaveFile writes to a temporary file and renames it on commit(), so a half-written target
    // never appears under the version's name.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(data, payload.size) != payload.size || !file.commit())
        throw std::runtime_error("cannot write the object's file");
}

// handle() applies this to every public read reply, errors included.
ApiResponse withReadHeaders(ApiResponse response)
{
    // Stored bytes are someone's upload, served from the API's own origin: never sniffed into
    // something runnable, and never given the origin's rights if a browser opens them.
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Content-Security-Policy", "default-src 'none'; sandbox");
    return response;
}

}  // namespace

StorageService::StorageService(ServiceContext& context)
    : m_context(context), m_dir(context.config.stateDir + QStringLiteral("/storage"))
{
    // Both the storage directory and its incoming spool directory are created here, and
    // construction fails when either cannot be.
    if (!m_dir.mkpath(QStringLiteral(".")) || !m_dir.mkpath(QStringLiteral("incoming")))
        throw std::runtime_error("cannot create the storage directory");
    // Bodies of requests that never finished (the server stopped) are of no use.
    QDir incoming(spoolDirectory());
    // QDir::Hidden also clears spooled files whose names start with '.'.
    for (const QString& name : incoming.entryList(QDir::Files | QDir::Hidden))
        incoming.remove(name);
}

QString StorageService::spoolDirectory() const
{
    return m_dir.filePath(QStringLiteral("incoming"));
}

ApiResponse StorageService::requestTooLarge()
{
    // error() sends HTTP 400 for any code below 500, so this reply then sets its status to 413
    // itself.
    ApiResponse response = error(413, "Payload too large", "EntityTooLarge",
                                 QStringLiteral("The object exceeded the maximum allowed size"));
    response.status = 413;
    return response;
}

QByteArray StorageService::servedType(const QString& storedType)
{
    // Types that fail the safety pattern are served as opaque bytes.
    if (!isSafeMimeType(storedType))
        return "application/octet-stream";
    // Parameters are dropped and case is ignored for the comparison, so "TEXT/HTML; charset=utf-8"
    // is served as plain text.
    const QString base = storedType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (base == QLatin1String("text/html") || base == QLatin1String("application/xhtml+xml")
        || base == QLatin1String("image/svg+xml"))
        return "text/plain; charset=utf-8";
    // Every other safe type is served exactly as it was stored.
    return storedType.toLatin1();
}

ApiResponse StorageService::error(int statusCode, const char* error, const char* code, const QString& message)
{
    // The meaning travels as the string statusCode in the body. For example, error(404, ...)
    // answers with HTTP 400 and "statusCode":"404", while error(500, ...) answers with HTTP 500.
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
    // The uuid is rewritten in its braceless form, so "{...}" and the bare form of the same uuid
    // name the same file. A non-uuid throws, and handle() lets that exception through because it
    // catches only SqlException.
    return m_dir.filePath(QUuid::fromString(version).toString(QUuid::WithoutBraces));
}

ApiResponse StorageService::handle(const ApiRequest& request)
{
    const QString& path = request.path;
    // Paths outside object/ get the storage service's own 404 body.
    if (!path.startsWith(QLatin1String("object/")))
        return error(
            404, "not_found", "NotFound",
            QStringLiteral("Route %1:/storage/v1/%2 not found").arg(QString::fromLatin1(request.method), path));
    // Drops the 7 characters of "object/".
    const QString rest = path.mid(7);
    try {
        // "public/" is a read route only for GET and HEAD. Any other method treats "public" as the
        // bucket's name.
        if (rest.startsWith(QLatin1String("public/")) && (request.method == "GET" || request.method == "HEAD"))
            return withReadHeaders(readPublic(request, rest.mid(7)));
        if (request.method == "DELETE")
            return rest.contains(QLatin1Char('/')) ? removeOne(request, rest) : removeMany(request, rest);
        if (request.method == "POST")
            return upload(request, rest, false);
        if (request.method == "PUT")
            return upload(request, rest, true);
    } catch (const SqlException&) {
        // Only database errors are answered here. Any other exception leaves handle().
        return error(500, "internal", "DatabaseError", QStringLiteral("Database error"));
    }
    return error(404, "not_found", "NotFound",
                 QStringLiteral("Route %1:/storage/v1/%2 not found").arg(QString::fromLatin1(request.method), path));
}

ApiResponse StorageService::upload(const ApiRequest& request, const QString& objectPath, bool replace)
{
    // Authentication comes first, so an unauthenticated caller gets no hint about keys or bodies.
    const auto auth = m_context.auth.authenticate(request, ServiceKind::Storage);
    if (!auth.ok())
        return *auth.error;
    const auto object = ObjectName::parse(objectPath);
    if (!object)
        return error(400, "InvalidKey", "InvalidKey", QStringLiteral("Invalid key: %1").arg(objectPath));
    RequestBody body(request);
    const auto payload = readPayload(request, body);
    if (!payload)
        return error(400, "Invalid Input", "InvalidRequest", QStringLiteral("The multipart body has no file part"));
    // The service-wide cap is checked before the database is touched; the bucket's own limit is
    // checked in the transaction.
    if (payload->size > kMaxObjectBytes)
        return error(413, "Payload too large", "EntityTooLarge",
                     QStringLiteral("The object exceeded the maximum allowed size"));
    if (!isSafeMimeType(payload->mimeType))
        return error(415, "invalid_mime_type", "InvalidMimeType",
                     QStringLiteral("mime type %1 is not supported").arg(payload->mimeType));
    // x-upsert applies to POST only. PUT always updates an existing row.
    const bool upsert = !replace && request.header("x-upsert").trimmed().toLower() == "true";
    const QString owner = auth.claims.value("sub").toString();

    // Every write gets a new version and so a new file, and the previous version's file stays
    // until the new row is in.
    const QString version = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString target = filePath(version);
    const QJsonObject metadata{{"mimetype", payload->mimeType},
                               {"cacheControl", payload->cacheControl},
                               {"size", qint64(payload->size)},
                               {"contentLength", qint64(payload->size)}};
    const QString metadataText = QString::fromUtf8(QJsonDocument(metadata).toJson(QJsonDocument::Compact));
    // A sub claim that is not a uuid is stored as a null owner.
    const QVariant ownerValue
        = QUuid::fromString(owner).isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(owner);

    struct Stored {
        QString id;
        QString previousVersion;
    };
    // A refusal found inside the transaction is recorded here and answered after it. The lambda
    // then returns early without writing a file.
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
            // A null file_size_limit means the bucket sets no limit. With a limit of 1000, a
            // 1001-byte payload gets the 413 error body.
            if (!bucket.value(0).isNull() && payload->size > bucket.value(0).toLongLong()) {
                refusal = error(413, "Payload too large", "EntityTooLarge",
                                QStringLiteral("The object exceeded the maximum allowed size"));
                return {};
            }
            // The previous version is read so its file can be removed once the new version is
            // stored.
            auto previous = Database::exec(
                db, QStringLiteral("select version::text from storage.objects where bucket_id = ? and name = ?"),
                {object->bucket, object->name});
            Stored result;
            if (previous.next())
                result.previousVersion = previous.value(0).toString();

            QSqlQuery written = [&] {
                // PUT updates only. When no row matches, written has no row and the reply is
                // NoSuchKey.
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
                // A plain POST onto an existing name fails with unique violation 23505, which is
                // answered below as 409.
                return Database::exec(db, QStringLiteral(R"(
                    insert into storage.objects (bucket_id, name, owner, version, metadata)
                    values (?, ?, ?::uuid, ?::uuid, ?::jsonb)
                    returning id::text)"),
                                      {object->bucket, object->name, ownerValue, version, metadataText});
            }();
            // The update found no row the caller may change.
            if (!written.next()) {
                refusal = error(404, "not_found", "NoSuchKey", QStringLiteral("Object not found"));
                return {};
            }
            result.id = written.value(0).toString();

            // The bytes are in place before the row that names them commits.
            storePayload(body, *payload, target);
            return result;
        });
    } catch (const SqlException& failure) {
        // The row will not name the new file, so it goes; the file may not even have been written
        // yet.
        QFile::remove(target);
        const QString& code = failure.error().code;
        // These are PostgreSQL SQLSTATE codes: 23505 is a unique violation, and 42501 is
        // insufficient privilege, which row-level security raises on a refused insert.
        if (code == QLatin1String("23505"))
            return error(409, "Duplicate", "KeyAlreadyExists", QStringLiteral("The resource already exists"));
        if (code == QLatin1String("42501"))
            return error(403, "Unauthorized", "AccessDenied",
                         QStringLiteral("new row violates row-level security policy"));
        // Any other database error reaches handle() and becomes a 500.
        throw;
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    // Reaching this point means no file was stored; the remove only makes sure of it.
    if (refusal) {
        QFile::remove(target);
        return *refusal;
    }
    // The previous version's file goes only after the row naming the new version is in. For
    // example, a PUT that replaces version A with B removes A's file.
    if (!stored.previousVersion.isEmpty() && stored.previousVersion != version)
        QFile::remove(filePath(stored.previousVersion));
    // Key repeats the parsed, cleaned bucket and name.
    return ApiResponse::json(200,
                             QJsonObject{{"Id", stored.id}, {"Key", object->bucket + QLatin1Char('/') + object->name}});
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
    // Runs with the server's rights and checks the bucket's public flag itself. A missing bucket
    // and a private one get the same 404, so a private bucket's existence is not revealed.
    const Found found = m_context.database.runAsServer([&](QSqlDatabase& db) {
        Found result;
        auto bucket
            = Database::exec(db, QStringLiteral("select public from storage.buckets where id = ?"), {object->bucket});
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
            // Unreadable metadata gives an empty object. The type then fails the safety check and
            // is served as octet-stream, with the default cache lifetime.
            result.metadata = QJsonDocument::fromJson(row.value(1).toString().toUtf8()).object();
        }
        return result;
    });
    if (!found.bucket || !found.isPublic)
        return error(404, "Bucket not found", "NoSuchBucket", QStringLiteral("Bucket not found"));
    if (found.version.isEmpty())
        return error(404, "not_found", "NoSuchKey", QStringLiteral("Object not found"));
    QFile file(filePath(found.version));
    // A row whose file is missing reads as a missing object.
    if (!file.open(QIODevice::ReadOnly))
        return error(404, "not_found", "NoSuchKey", QStringLiteral("Object not found"));
    const QString mimeType = found.metadata.value("mimetype").toString();
    // The whole file is read into memory; HEAD goes through the same path.
    auto response = ApiResponse::bytes(200, file.readAll(), servedType(mimeType));
    response.setHeader("Cache-Control",
                       normaliseCacheControl(found.metadata.value("cacheControl").toString()).toLatin1());
    // The version changes with every write, so the ETag changes whenever the bytes are replaced.
    response.setHeader("ETag", '"' + found.version.toLatin1() + '"');
    return response;
}

ApiResponse StorageService::removeOne(const ApiRequest& request, const QString& objectPath)
{
    const auto auth = m_context.auth.authenticate(request, ServiceKind::Storage);
    if (!auth.ok())
        return *auth.error;
    const auto object = ObjectName::parse(objectPath);
    if (!object)
        return error(400, "InvalidKey", "InvalidKey", QStringLiteral("Invalid key: %1").arg(objectPath));
    struct Removed {
        bool bucket = false;
        QString version;
    };
    // The caller's rights decide: the row rules let only an object's owner delete it.
    const Removed removed = m_context.database.runAsRequest(auth.claims, [&](QSqlDatabase& db) {
        Removed result;
        auto bucket
            = Database::exec(db, QStringLiteral("select 1 from storage.buckets where id = ?"), {object->bucket});
        result.bucket = bucket.next();
        if (!result.bucket)
            return result;
        // returning yields the version only when the row rules let this caller delete the row.
        auto row = Database::exec(
            db, QStringLiteral("delete from storage.objects where bucket_id = ? and name = ? returning version::text"),
            {object->bucket, object->name});
        if (row.next())
            result.version = row.value(0).toString();
        return result;
    });
    if (!removed.bucket)
        return error(404, "Bucket not found", "NoSuchBucket", QStringLiteral("Bucket not found"));
    // Nothing was deleted. A server-rights check tells a row the caller may not delete (403) from
    // one that does not exist (404).
    if (removed.version.isEmpty()) {
        const bool exists = m_context.database.runAsServer([&](QSqlDatabase& db) {
            return Database::exec(db, QStringLiteral("select 1 from storage.objects where bucket_id = ? and name = ?"),
                                  {object->bucket, object->name})
                .next();
        });
        if (exists)
            return error(403, "Unauthorized", "AccessDenied", QStringLiteral("Access denied"));
        return error(404, "not_found", "NoSuchKey", QStringLiteral("Object not found"));
    }
    removeFiles({removed.version});
    return ApiResponse::json(200, QJsonObject{{"message", "Successfully deleted"}});
}

ApiResponse StorageService::removeMany(const ApiRequest& request, const QString& bucket)
{
    const auto auth = m_context.auth.authenticate(request, ServiceKind::Storage);
    if (!auth.ok())
        return *auth.error;
    if (!ObjectName::isValidBucket(bucket))
        return error(400, "InvalidKey", "InvalidKey", QStringLiteral("Invalid key: %1").arg(bucket));
    RequestBody body(request);
    // The size is checked before the body is mapped or parsed. A larger body gets a true HTTP 413.
    if (body.size() > kMaxDeleteBodyBytes)
        return requestTooLarge();
    // Unparseable JSON gives a null document and an empty object, so it ends in the "required
    // property" error.
    const QJsonDocument document = QJsonDocument::fromJson(body.bytes());
    const QJsonValue prefixes = document.object().value(QStringLiteral("prefixes"));
    if (!prefixes.isArray())
        return error(400, "Invalid Input", "InvalidRequest",
                     QStringLiteral("body must have required property 'prefixes'"));
    if (prefixes.toArray().isEmpty())
        return error(400, "Invalid Input", "InvalidRequest",
                     QStringLiteral("body/prefixes must NOT have fewer than 1 items"));
    for (const QJsonValue& name : prefixes.toArray())
        if (!name.isString())
            return error(400, "Invalid Input", "InvalidRequest",
                         QStringLiteral("body/prefixes must be array of strings"));
    // The names go to the query as one JSON string that jsonb_array_elements_text expands. They
    // are matched as exact names, and ObjectName does not check them.
    const QString names = QString::fromUtf8(QJsonDocument(prefixes.toArray()).toJson(QJsonDocument::Compact));

    struct Removed {
        bool bucket = false;
        QJsonArray objects;
        QStringList versions;
    };
    // Named objects the row rules keep from the caller (anyone else's) stay, and are not listed.
    const Removed removed = m_context.database.runAsRequest(auth.claims, [&](QSqlDatabase& db) {
        Removed result;
        result.bucket
            = Database::exec(db, QStringLiteral("select 1 from storage.buckets where id = ?"), {bucket}).next();
        if (!result.bucket)
            return result;
        // Rows the caller may not delete are neither deleted nor returned. Names that match no row
        // are left out of the reply as well.
        auto rows = Database::exec(db, QStringLiteral(R"(
            delete from storage.objects
             where bucket_id = ? and name in (select jsonb_array_elements_text(?::jsonb))
            returning version::text,
                      jsonb_build_object('name', name, 'bucket_id', bucket_id, 'owner', owner, 'id', id,
                                         'updated_at', updated_at, 'created_at', created_at,
                                         'last_accessed_at', last_accessed_at, 'metadata', metadata)::text)"),
                                   {bucket, names});
        // versions and objects are appended together, so both stay in the order the rows came
        // back.
        while (rows.next()) {
            result.versions.append(rows.value(0).toString());
            result.objects.append(QJsonDocument::fromJson(rows.value(1).toString().toUtf8()).object());
        }
        return result;
    });
    if (!removed.bucket)
        return error(404, "Bucket not found", "NoSuchBucket", QStringLiteral("Bucket not found"));
    removeFiles(removed.versions);
    // The reply lists exactly the rows that were deleted.
    return ApiResponse::json(200, removed.objects);
}

void StorageService::removeFiles(const QStringList& versions) const
{
    // After the rows are gone: a failed delete leaves the files their rows still name.
    for (const QString& version : versions)
        QFile::remove(filePath(version));
}

}  // namespace talvine::backend
