/*
 * Writes the signed-in user's own profile: updating their row in the users table, and uploading a
 * CV to storage. updateOwnProfile is the shared step: it answers nullopt when nobody is signed in,
 * throws when the update returns no row, and invalidates userProfileProvider after a saved row.
 * uploadOwnCv checks the file's type and size, reads it off the UI thread and reads the row's
 * current cv_url. It then uploads the file as a new object under the user's folder and points the
 * row at it. If the row cannot name the new object, the new object is removed again; once it does,
 * the previous object is removed instead.
 */
#include "features/settings/data/settings_profile_writes.h"

#include "core/di/supabase_client_provider.h"
#include "core/error/app_exception.h"
#include "core/error/error_message.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/settings/settings_log.h"
#include "plugins/file_picker.h"
#include "shared/models/profile_contract.h"
#include "shared/models/row_value_rules.h"
#include "state/provider_container.h"
#include "supabase/supabase_client.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace talvine {

namespace {

// The whole file, or nothing when it cannot be read (read off the UI thread).
QCoro::Task<std::optional<QByteArray>> readFileBytes(QString path)
{
    // The path is captured by value, since the read runs on the thread pool.
    QFuture<std::optional<QByteArray>> reading = QtConcurrent::run([path]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // One byte past the limit is asked for, so a file bigger than the limit is caught even
        // when its size changed after the earlier check: exactly kMaxCvBytes bytes pass, one more
        // fails.
        QByteArray bytes = file.read(kMaxCvBytes + 1);
        if (file.error() != QFileDevice::NoError || bytes.size() > kMaxCvBytes)
            return std::nullopt;
        return bytes;
    });
    co_return co_await reading;
}

QString extensionOf(const QString& fileName)
{
    // Only the last dot counts: "cv.final.pdf" gives "pdf", and "cv" gives "". A name ending in a
    // dot gives "" too.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

}  // namespace

QCoro::Task<std::optional<QJsonObject>> updateOwnProfile(state::ProviderContainer& container, UserProfileUpdate fields)
{
    supabase::SupabaseClient* client = container.read(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return std::nullopt;
    const QJsonObject payload = buildUserProfileUpdatePayload(fields);
    supabase::PostgrestBuilder query = client->from(QStringLiteral("users"));
    // Filtered by the user's id, and select makes the updated row come back; an update that
    // matches no row returns an empty array and throws below.
    query.update(payload).eq(QStringLiteral("id"), user->id()).select();
    const supabase::PostgrestResponse response = co_await query.execute();
    const QJsonArray rows = response.data.toArray();
    if (rows.isEmpty() || !rows.first().isObject())
        throw AppException(QStringLiteral("The profile was not saved"));
    // The cached profile is dropped only after a saved row.
    container.invalidate(userProfileProvider);
    co_return rows.first().toObject();
}

QCoro::Task<void> writeOwnProfile(state::ProviderContainer& container, UserProfileUpdate fields)
{
    // Turns the signed-out case into an exception for callers that need a saved profile.
    const std::optional<QJsonObject> stored = co_await updateOwnProfile(container, fields);
    if (!stored)
        throw AppException(QStringLiteral("Nobody is signed in"));
}

std::optional<QString> cvContentType(const QString& extension)
{
    // Compared case-insensitively, so "PDF" and "pdf" both give application/pdf; any other
    // extension gives nullopt.
    const QString lower = extension.toLower();
    if (lower == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (lower == QLatin1String("doc"))
        return QStringLiteral("application/msword");
    if (lower == QLatin1String("docx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    return std::nullopt;
}

std::optional<QString> cvFileProblem(const QString& fileName, qint64 size)
{
    // The type is checked first, so an oversized file with a wrong extension reports the type
    // message.
    if (!cvContentType(extensionOf(fileName)))
        return QStringLiteral("Only PDF, DOC and DOCX files can be uploaded");
    if (size > kMaxCvBytes)
        return QStringLiteral("The file is larger than 10 MB");
    return std::nullopt;
}

QString cvObjectPath(const QString& userId, const QString& extension)
{
    // For user "u1" and extension "pdf" this gives "u1/cv-<uuid>.pdf", with a new UUID on every
    // call, so each upload makes a new object.
    return userId + QStringLiteral("/cv-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.')
        + extension;
}

std::optional<QString> ownUploadPathOf(const QString& publicAddress, const QString& publicPrefix, const QString& userId)
{
    // The prefix is stripped, any query after "?" is dropped, and the rest is percent-decoded; an
    // address with the prefix followed by "u1/cv-a.pdf?t=1" gives "u1/cv-a.pdf" for user "u1". An
    // empty user id, another prefix, any "..", or a path outside "<userId>/" and "cv/<userId>."
    // gives nullopt.
    const QString address = publicAddress.trimmed();
    if (userId.isEmpty() || !address.startsWith(publicPrefix))
        return std::nullopt;
    const QString path
        = QUrl::fromPercentEncoding(address.mid(publicPrefix.size()).section(QLatin1Char('?'), 0, 0).toUtf8());
    if (path.contains(QLatin1String("..")))
        return std::nullopt;
    if (path.startsWith(userId + QLatin1Char('/'))
        || path.startsWith(QStringLiteral("cv/") + userId + QLatin1Char('.')))
        return path;
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> uploadOwnCv(state::ProviderContainer& container, plugins::PickedFile file)
{
    supabase::SupabaseClient* client = container.read(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return std::nullopt;
    const QFileInfo info(file.path);
    // A missing file counts as size 0, so the type check alone decides here and the read below
    // then fails.
    if (const std::optional<QString> problem = cvFileProblem(file.name, info.exists() ? info.size() : 0))
        throw CvUploadError(*problem);
    const std::optional<QByteArray> bytes = co_await readFileBytes(file.path);
    if (!bytes)
        throw CvUploadError(QStringLiteral("Could not read the selected file"));

    const QString userId = user->id();
    // The address the row names until now: its object goes once the new one is the profile's.
    supabase::PostgrestBuilder previousQuery = client->from(QStringLiteral("users"));
    previousQuery.select(QStringLiteral("cv_url")).eq(QStringLiteral("id"), userId).maybeSingle();
    const supabase::PostgrestResponse previous = co_await previousQuery.execute();
    // data.toObject() gives an empty object when data is not an object, and then the value passed
    // to stringOrNull is absent.
    const std::optional<QString> previousAddress
        = rowrules::stringOrNull(previous.data.toObject().value(QStringLiteral("cv_url")));

    const QString extension = extensionOf(file.name);
    const QString path = cvObjectPath(userId, extension);
    const supabase::StorageFileApi uploads = client->storage().from(QString::fromLatin1(kUploadsBucket));
    // Named values, not temporaries, go into the awaited calls.
    const QString contentType = *cvContentType(extension);
    const QString cacheSeconds = QString::fromLatin1(kCvCacheSeconds);
    co_await uploads.upload(path, *bytes, contentType, true, cacheSeconds);
    // The public address is what the profile row will name, and what is compared with the previous
    // one.
    const QString address = uploads.getPublicUrl(path).toString(QUrl::FullyEncoded);

    // The row must name the new object; when it cannot, the object goes again and the previous
    // CV stays the profile's.
    std::exception_ptr failure;
    // The error is held and rethrown after cleanup, because co_await cannot be used inside a catch
    // handler.
    std::optional<QJsonObject> stored;
    try {
        const UserProfileUpdate cvField{.cvUrl = address};
        stored = co_await updateOwnProfile(container, cvField);
    } catch (...) {
        failure = std::current_exception();
    }
    // No saved row means nobody was signed in by then; the new object is removed and nullopt is
    // answered without an error.
    if (failure || !stored) {
        try {
            const QStringList paths{path};
            // A failed removal is only logged, so the update's own error is the one that reaches
            // the caller.
            co_await uploads.remove(paths);
        } catch (...) {
            qCWarning(lcSettings).noquote()
                << "Removing a CV the profile does not name failed:" << errorMessageOf(std::current_exception());
        }
        if (failure)
            std::rethrow_exception(failure);
        co_return std::nullopt;
    }

    // The bucket's public address for an empty path, plus "/", is the prefix that ownUploadPathOf
    // strips.
    const QString publicPrefix = uploads.getPublicUrl(QString()).toString(QUrl::FullyEncoded) + QLatin1Char('/');
    // The previous object is removed only when its address differs and resolves to one of this
    // user's own paths; a failed removal is logged and the upload still succeeds.
    if (previousAddress && *previousAddress != address) {
        if (const std::optional<QString> old = ownUploadPathOf(*previousAddress, publicPrefix, userId)) {
            try {
                const QStringList paths{*old};
                co_await uploads.remove(paths);
            } catch (...) {
                qCWarning(lcSettings).noquote()
                    << "Deleting the previous CV failed:" << errorMessageOf(std::current_exception());
            }
        }
    }
    co_return address;
}

}  // namespace talvine
