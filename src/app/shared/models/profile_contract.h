#pragma once

#include "shared/models/auth_user_fields.h"
#include "shared/models/user_profile_update.h"
#include "shared/services/cached_image_source.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QObject;

namespace talvine::supabase {
class SupabaseClient;
class User;
}  // namespace talvine::supabase

// The profile row contract: the one place where `users` and `public_profiles` rows are read and
// written. Every profile any screen shows is first turned into the normalised profile map, which
// always holds the same 47 keys (absent values are JSON null, lists are never null).
namespace talvine {

// The normalised profile map of a `users` or `public_profiles` row (or of no row), with the auth
// user's id, e-mail and metadata as fallbacks.
QJsonObject normalizeUserProfileRow(const std::optional<QJsonObject>& row,
                                    const std::optional<AuthUserFields>& user = std::nullopt);

// The row's `role`, else the user metadata's `role` (text rule), else nothing.
std::optional<QString> normalizeUserRole(const std::optional<QJsonObject>& row,
                                         const std::optional<AuthUserFields>& user);

// The six-column upsert payload of a new `users` row for the auth user.
QJsonObject buildPublicUserUpsertPayload(const AuthUserFields& user);

// Reads the `users` row with the given id; nothing when no row exists.
using PublicUserRowRead = std::function<QCoro::Task<std::optional<QJsonObject>>(QString id)>;
// Upserts the given map into `users`.
using PublicUserRowUpsert = std::function<QCoro::Task<void>(QJsonObject payload)>;

// What an ensure of the `users` row found: whether it created the row, and the row its read
// returned when the row existed.
struct PublicUserRowEnsure {
    bool created = false;
    std::optional<QJsonObject> existingRow;
};

// Makes sure the user has a `users` row: reads it, and upserts the new-row payload when there is
// none. True when it created the row, false when the row existed; read and upsert errors
// propagate.
QCoro::Task<bool> ensurePublicUserRow(PublicUserRowRead read, PublicUserRowUpsert upsert, AuthUserFields user);

// ensurePublicUserRow shared by concurrent callers: while an ensure for the user's id is
// pending in the same `scope` (the backend client it runs on), every further call awaits that
// same operation. Calls in another scope, or in one that has been destroyed meanwhile, run their
// own. The entry is dropped when the operation ends, successfully or not, so the next call after
// a failure tries again.
QCoro::Task<bool> ensureCurrentPublicUserRow(AuthUserFields user, PublicUserRowRead read, PublicUserRowUpsert upsert,
                                             const QObject* scope = nullptr);
// The same, with the row the shared operation read when it existed.
QCoro::Task<PublicUserRowEnsure> ensureCurrentPublicUserRowFinding(AuthUserFields user, PublicUserRowRead read,
                                                                   PublicUserRowUpsert upsert,
                                                                   const QObject* scope = nullptr);

// ensureCurrentPublicUserRow against the backend: the read is a single-row query of `users`
// with all columns by id, the upsert sends the new-row payload into `users`.
QCoro::Task<bool> ensureCurrentPublicUserRow(supabase::SupabaseClient& client, supabase::User user);

// The signed-in user's normalised profile: the row is ensured first (errors ignored), then read;
// with no row the map is built from the auth user alone. Nothing without a session. Errors of
// the read propagate. When the ensure found the row, its read is the profile's: the row is not
// read a second time.
QCoro::Task<std::optional<QJsonObject>> fetchNormalizedCurrentUserProfile(supabase::SupabaseClient& client);

// The role of the given signed-in user: the row is ensured first (errors ignored), then the
// `users` row's role is read (or taken from the row the ensure found), with the metadata role as
// fallback. Errors of the read propagate.
QCoro::Task<std::optional<QString>> fetchCurrentUserRole(supabase::SupabaseClient& client, supabase::User user);

// The `role` of the user's public profile as stored, or nothing when there is no such profile.
QCoro::Task<std::optional<QString>> fetchPublicUserRole(supabase::SupabaseClient& client, QString userId);

// The update map of a profile edit: `updated_at` and one column per field that was set.
QJsonObject buildUserProfileUpdatePayload(const UserProfileUpdate& fields);

// The avatar address with `v` set to the profile's version (its update time), or nothing when
// the address is blank or not absolute.
std::optional<QString> normalizeAvatarUrl(const QString& address, const QString& updatedAt);

// The avatar as a source of the cached network image view: the versioned address, cached in
// the app's image cache under that full address; nothing when the address is unusable.
std::optional<CachedImageSource> avatarImageProviderForProfile(const QString& address, const QString& updatedAt);

// The first user-perceived character of the trimmed name, upper-cased; nothing for a blank name.
std::optional<QString> avatarLabelFromName(const QString& name);

// The current time in UTC as ISO-8601 text ending in "Z", as written into `updated_at`.
QString currentUtcTimestamp();

}  // namespace talvine
