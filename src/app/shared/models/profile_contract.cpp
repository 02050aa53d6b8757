/*
 * Reads and writes the `users` and `public_profiles` rows: it turns rows into the fixed-key
 * profile map, builds the new-row and profile-edit payloads, makes sure the signed-in user has a
 * `users` row and versions avatar addresses. The profile and role fetches first run
 * ensureIgnoringErrors, which goes through ensureOnBackend to ensureCurrentPublicUserRowFinding
 * and then to ensurePublicUserRowFinding, which reads the row and upserts it only when it is
 * missing. Concurrent ensures for one scope and user id share one SharedTask through a
 * process-wide table, and each entry is removed when its own operation ends. When the ensure
 * already read the row, the fetches reuse it; otherwise they read the row again.
 */
#include "shared/models/profile_contract.h"
#include "core/error/app_exception.h"
#include "core/error/error_message.h"
#include "core/logging/log_categories.h"

#include "shared/models/iso_timestamp.h"
#include "shared/models/row_value_rules.h"
#include "shared/services/app_image_cache.h"
#include "shared/services/shared_task.h"
#include "supabase/supabase_client.h"
#include "supabase/user.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <array>

namespace talvine {

using namespace rowrules;

namespace {

// Wraps a C string for QJsonObject lookups and inserts without allocating; the view keeps the
// pointer, so it is only given string literals and the static column names of kUpdateColumns.
QLatin1String key(const char* name)
{
    return QLatin1String(name);
}

// How buildUserProfileUpdatePayload turns an edited field's value into its column value (see
// applyRule).
enum class Rule { Text, Salary, Flag, StringList, Map };

// One row of the update table: a field of UserProfileUpdate, the `users` column it writes and the
// rule that shapes its value.
struct UpdateColumn {
    // Pointer to member, read as `fields.*field`, so a single loop can visit every field.
    UpdateArg UserProfileUpdate::*field;
    const char* column;
    Rule rule;
};

// The declared size must equal the number of entries (30 here). Extra slots would be
// value-initialised with null member pointers, which the payload loop then dereferences.
constexpr std::array<UpdateColumn, 30> kUpdateColumns{{
    {&UserProfileUpdate::fullName, "full_name", Rule::Text},
    {&UserProfileUpdate::phone, "phone", Rule::Text},
    {&UserProfileUpdate::city, "city", Rule::Text},
    {&UserProfileUpdate::country, "country", Rule::Text},
    {&UserProfileUpdate::profession, "profession", Rule::Text},
    {&UserProfileUpdate::skills, "skills", Rule::Text},
    {&UserProfileUpdate::experienceLevel, "experience_level", Rule::Text},
    {&UserProfileUpdate::cvUrl, "cv_url", Rule::Text},
    {&UserProfileUpdate::passportUrl, "passport_url", Rule::Text},
    {&UserProfileUpdate::idCardUrl, "id_card_url", Rule::Text},
    {&UserProfileUpdate::birthCertUrl, "birth_cert_url", Rule::Text},
    {&UserProfileUpdate::criminalRecordUrl, "criminal_record_url", Rule::Text},
    {&UserProfileUpdate::schoolDiplomaUrl, "school_diploma_url", Rule::Text},
    {&UserProfileUpdate::industry, "industry", Rule::Text},
    {&UserProfileUpdate::website, "website", Rule::Text},
    {&UserProfileUpdate::description, "description", Rule::Text},
    {&UserProfileUpdate::workAuthStatus, "work_auth_status", Rule::Text},
    {&UserProfileUpdate::availability, "availability", Rule::Text},
    {&UserProfileUpdate::locationPref, "location_pref", Rule::Text},
    {&UserProfileUpdate::companyType, "company_type", Rule::Text},
    {&UserProfileUpdate::registrationDocUrl, "registration_doc_url", Rule::Text},
    {&UserProfileUpdate::expectedSalary, "expected_salary", Rule::Salary},
    {&UserProfileUpdate::isOpenToWork, "is_open_to_work", Rule::Flag},
    {&UserProfileUpdate::languages, "languages", Rule::StringList},
    {&UserProfileUpdate::drivingLicenses, "driving_licenses", Rule::StringList},
    {&UserProfileUpdate::flexibility, "flexibility", Rule::StringList},
    {&UserProfileUpdate::qualities, "qualities", Rule::StringList},
    {&UserProfileUpdate::portfolioLinks, "portfolio_links", Rule::StringList},
    {&UserProfileUpdate::activelyHiring, "actively_hiring", Rule::Flag},
    {&UserProfileUpdate::contactPerson, "contact_person", Rule::Map},
}};

// Text and Map give JSON null for a value that yields nothing, while Flag always gives a plain
// bool, so an absent or null flag is written as false. The final return is reached only for a
// value outside the enum's five rules, and it keeps every path returning.
QJsonValue applyRule(Rule rule, const QJsonValue& value)
{
    switch (rule) {
    case Rule::Text:
        return toJson(stringOrNull(value));
    case Rule::Salary:
        return toJson(normalizeExpectedSalary(value));
    case Rule::Flag:
        return isTrue(value);
    case Rule::StringList:
        return normalizeStringList(value);
    case Rule::Map:
        return toJson(normalizeMapValue(value));
    }
    return QJsonValue::Null;
}

// The name a profile falls back to: the metadata's names, then the e-mail's local part.
std::optional<QString> fallbackName(const std::optional<AuthUserFields>& user)
{
    // With no auth user there is nothing to fall back to; normalizeUserProfileRow then keeps
    // "User".
    if (!user) {
        return std::nullopt;
    }
    // The first non-empty candidate wins, for example metadata {"name": "Ana"} without `full_name`
    // gives "Ana"; the e-mail's local part is used only when both metadata names are blank.
    return firstNonEmptyString(
        {user->metadata.value(key("full_name")), user->metadata.value(key("name")), toJson(emailPrefix(user->email))});
}

// The `users` row with the given id and the given columns; nothing when there is none.
QCoro::Task<std::optional<QJsonObject>> readUsersRow(supabase::SupabaseClient& client, QString columns, QString id)
{
    // maybeSingle leaves `data` as a non-object when no row matches, and the check below turns
    // that into nothing.
    const supabase::PostgrestResponse response = co_await client.from(QStringLiteral("users"))
                                                     .select(columns)
                                                     .eq(QStringLiteral("id"), id)
                                                     .maybeSingle()
                                                     .execute();
    if (!response.data.isObject()) {
        co_return std::nullopt;
    }
    co_return response.data.toObject();
}

// Upserts the payload into `users` (merging with an existing row of the same id).
QCoro::Task<void> upsertUsersRow(supabase::SupabaseClient& client, QJsonObject payload)
{
    // Only completion matters: the reply body is not read.
    co_await client.from(QStringLiteral("users")).upsert(payload).execute();
}

// ensureCurrentPublicUserRowFinding against the backend (see ensureCurrentPublicUserRow).
QCoro::Task<PublicUserRowEnsure> ensureOnBackend(supabase::SupabaseClient& client, supabase::User user)
{
    // The lambdas hold the raw address so they can be copied into std::function. They dereference
    // it whenever they are called, which is why ensureIgnoringErrors checks that the client still
    // exists. The same address is the sharing scope, so ensures are shared per client.
    supabase::SupabaseClient* const backend = &client;
    PublicUserRowRead read
        = [backend](QString id) { return readUsersRow(*backend, QStringLiteral("*"), std::move(id)); };
    PublicUserRowUpsert upsert
        = [backend](QJsonObject payload) { return upsertUsersRow(*backend, std::move(payload)); };
    co_return co_await ensureCurrentPublicUserRowFinding(AuthUserFields::fromUserJson(user.json()), std::move(read),
                                                         std::move(upsert), backend);
}

// Runs the ensure for the user; a failure is logged and goes no further: the callers read the row
// next anyway. Gives the row (all columns) when the ensure found one, so that a caller about to
// read it need not ask again; nothing when it created the row or failed.
//
// The ensure may be one a caller of an earlier client started and outlive `client`: when the
// client is gone by its end, this throws instead of going on with it.
QCoro::Task<std::optional<QJsonObject>> ensureIgnoringErrors(supabase::SupabaseClient& client, supabase::User user)
{
    // QPointer turns null when the client is destroyed while this coroutine is suspended, which a
    // plain reference could not reveal.
    const QPointer<supabase::SupabaseClient> alive(&client);
    std::optional<QJsonObject> found;
    try {
        const PublicUserRowEnsure outcome = co_await ensureOnBackend(client, user);
        found = outcome.existingRow;
    } catch (...) {
        qCWarning(lcAuth).noquote() << "Ensuring the users row failed:" << errorMessageOf(std::current_exception());
    }
    // Checked after the catch: an ensure that failed because its client went away must still stop
    // the caller before it reads through `client`.
    if (!alive) {
        throw AppException(QStringLiteral("The backend client was closed"));
    }
    co_return found;
}

// ensurePublicUserRow, with the row its read found when the row existed.
//
// (Here and below, what a co_await gives is named before a member of it is read: GCC 12 loses the
// awaited task's exception out of a member access on the co_await expression itself.)
QCoro::Task<PublicUserRowEnsure> ensurePublicUserRowFinding(PublicUserRowRead read, PublicUserRowUpsert upsert,
                                                            AuthUserFields user)
{
    // The read is by the auth user's id; an existing row is handed back so the caller can skip a
    // second read.
    std::optional<QJsonObject> existing = co_await read(user.id);
    if (existing) {
        co_return PublicUserRowEnsure{false, std::move(existing)};
    }
    // Reached only when the read found no row; the payload comes from the auth user alone.
    co_await upsert(buildPublicUserUpsertPayload(user));
    co_return PublicUserRowEnsure{true, std::nullopt};
}

// A pending ensure operation and the scope it runs in.
struct PendingEnsure {
    // Held as QPointer so that a destroyed scope reads as null, which lets the lookup below tell a
    // stale entry from a live one at a reused address.
    QPointer<const QObject> scope;
    // Can be awaited by several callers at once; every joiner gets the same outcome.
    SharedTask<PublicUserRowEnsure> operation;
};

// The pending ensure operation of each scope and user id; lives for the whole process.
QHash<std::pair<const QObject*, QString>, PendingEnsure>& inFlightPublicUserEnsures()
{
    // The key pairs the raw scope address with the user id; a null scope forms its own key, so
    // unscoped calls share per user id only.
    static QHash<std::pair<const QObject*, QString>, PendingEnsure> table;
    return table;
}

}  // namespace

// Drops the found row and keeps only whether the row was created.
QCoro::Task<bool> ensurePublicUserRow(PublicUserRowRead read, PublicUserRowUpsert upsert, AuthUserFields user)
{
    const PublicUserRowEnsure outcome
        = co_await ensurePublicUserRowFinding(std::move(read), std::move(upsert), std::move(user));
    co_return outcome.created;
}

// The scoped form without the found row; the sharing rules are those of
// ensureCurrentPublicUserRowFinding.
QCoro::Task<bool> ensureCurrentPublicUserRow(AuthUserFields user, PublicUserRowRead read, PublicUserRowUpsert upsert,
                                             const QObject* scope)
{
    const PublicUserRowEnsure outcome
        = co_await ensureCurrentPublicUserRowFinding(std::move(user), std::move(read), std::move(upsert), scope);
    co_return outcome.created;
}

QCoro::Task<PublicUserRowEnsure> ensureCurrentPublicUserRowFinding(AuthUserFields user, PublicUserRowRead read,
                                                                   PublicUserRowUpsert upsert, const QObject* scope)
{
    auto& table = inFlightPublicUserEnsures();
    const std::pair<const QObject*, QString> key{scope, user.id};
    // An entry whose scope is gone belongs to an object that merely had the same address.
    if (const auto pending = table.constFind(key);
        pending != table.cend() && (scope == nullptr || pending.value().scope == scope)) {
        // Copied out of the table before suspending, because the entry may be erased while this
        // caller waits.
        const SharedTask<PublicUserRowEnsure> shared = pending.value().operation;
        co_return co_await shared;
    }
    const SharedTask<PublicUserRowEnsure> operation
        = SharedTask<PublicUserRowEnsure>::start(ensurePublicUserRowFinding(std::move(read), std::move(upsert), user));
    // An operation that ended at once never enters the table.
    if (!operation.isDone()) {
        table.insert(key, PendingEnsure{scope, operation});
        // Captures the key and the operation by value, since this runs after the calling frame has
        // moved on.
        operation.whenDone([key, operation] {
            auto& entries = inFlightPublicUserEnsures();
            // Only this operation's own entry goes: a later one under the same key stays.
            if (const auto entry = entries.constFind(key);
                entry != entries.cend() && entry.value().operation.isSameOperation(operation)) {
                entries.erase(entry);
            }
        });
    }
    // The starter awaits exactly what joiners await, so all of them see the same result or
    // exception.
    co_return co_await operation;
}

QCoro::Task<bool> ensureCurrentPublicUserRow(supabase::SupabaseClient& client, supabase::User user)
{
    const PublicUserRowEnsure outcome = co_await ensureOnBackend(client, std::move(user));
    co_return outcome.created;
}

// Without a session nothing is requested at all.
QCoro::Task<std::optional<QJsonObject>> fetchNormalizedCurrentUserProfile(supabase::SupabaseClient& client)
{
    const std::optional<supabase::User> user = client.auth().currentUser();
    if (!user) {
        co_return std::nullopt;
    }
    std::optional<QJsonObject> row = co_await ensureIgnoringErrors(client, *user);
    // The ensure gave no row when it created one or failed; then the row is read directly. If that
    // read also finds nothing, the map is built from the auth user alone.
    if (!row) {
        row = co_await readUsersRow(client, QStringLiteral("*"), user->id());
    }
    co_return normalizeUserProfileRow(row, AuthUserFields::fromUserJson(user->json()));
}

QCoro::Task<std::optional<QString>> fetchCurrentUserRole(supabase::SupabaseClient& client, supabase::User user)
{
    std::optional<QJsonObject> row = co_await ensureIgnoringErrors(client, user);
    if (!row) {
        // Only `role` is needed here; a row the ensure found carries all columns, `role` included.
        row = co_await readUsersRow(client, QStringLiteral("role"), user.id());
    }
    co_return normalizeUserRole(row, AuthUserFields::fromUserJson(user.json()));
}

QCoro::Task<std::optional<QString>> fetchPublicUserRole(supabase::SupabaseClient& client, QString userId)
{
    // Reads `public_profiles`, not `users`, so no ensure is involved.
    const supabase::PostgrestResponse response = co_await client.from(QStringLiteral("public_profiles"))
                                                     .select(QStringLiteral("role"))
                                                     .eq(QStringLiteral("id"), userId)
                                                     .maybeSingle()
                                                     .execute();
    const QJsonValue role = response.data.toObject().value(key("role"));
    // No row gives an empty object, so `role` is undefined and the result is nothing; a null role
    // also gives nothing, but "" comes back as "".
    if (!role.isString()) {
        co_return std::nullopt;
    }
    co_return role.toString();
}

QString currentUtcTimestamp()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

std::optional<QString> normalizeUserRole(const std::optional<QJsonObject>& row,
                                         const std::optional<AuthUserFields>& user)
{
    // A row whose `role` is null or blank falls through to the metadata role.
    return firstNonEmptyString(
        {row ? row->value(key("role")) : QJsonValue(), user ? user->metadata.value(key("role")) : QJsonValue()});
}

QJsonObject normalizeUserProfileRow(const std::optional<QJsonObject>& maybeRow,
                                    const std::optional<AuthUserFields>& user)
{
    static const QJsonObject kNoRow;
    const QJsonObject& row = maybeRow ? *maybeRow : kNoRow;
    static const QJsonObject kNoMetadata;
    const QJsonObject& meta = user ? user->metadata : kNoMetadata;
    // An absent column is undefined, which the text and list rules treat like null.
    const auto column = [&row](const char* name) { return row.value(key(name)); };
    const auto text = [&column](const char* name) { return toJson(stringOrNull(column(name))); };
    const auto firstText = [&column](const char* first, const char* second) {
        return toJson(firstNonEmptyString({column(first), column(second)}));
    };

    QJsonValue id = column("id");
    // Only a null or absent id falls back to the auth user's id, or to null without a user; an id
    // of any other type is kept as it came.
    if (id.isNull() || id.isUndefined()) {
        id = user ? QJsonValue(user->id) : QJsonValue(QJsonValue::Null);
    }
    QString fullName = QStringLiteral("User");
    if (auto name = stringOrNull(column("full_name"))) {
        fullName = *name;
    } else if (auto fallback = fallbackName(user)) {
        fullName = *fallback;
    }
    // Read once and written under both `is_open_to_work` and `open_to_work`, so the two keys
    // always agree.
    const bool openToWork = isTrue(column("open_to_work"));
    const std::optional<QJsonObject> portfolio = normalizeMapValue(column("portfolio"));
    // Without a portfolio map the four portfolio keys below read from an empty object: the two
    // texts become null and the two lists empty.
    const QJsonObject portfolioObject = portfolio.value_or(QJsonObject());

    // Inserted in key order: each key then goes to the end of the object.
    QJsonObject profile;
    profile.insert(key("about"), text("about"));
    profile.insert(key("actively_hiring"), isTrue(column("actively_hiring")));
    profile.insert(key("availability"), text("availability"));
    profile.insert(key("avatar_url"),
                   toJson(firstNonEmptyString({column("avatar_url"), meta.value(key("avatar_url"))})));
    profile.insert(key("birth_cert_url"), text("birth_cert_url"));
    profile.insert(key("city"), text("city"));
    // `company_industry` and `industry` each prefer their own column and fall back to the other,
    // so a row with only `industry` fills both; the two website keys work the same way.
    profile.insert(key("company_industry"), firstText("company_industry", "industry"));
    profile.insert(key("company_type"), text("company_type"));
    profile.insert(key("company_website"), firstText("company_website", "website"));
    profile.insert(key("contact_person"), toJson(normalizeMapValue(column("contact_person"))));
    profile.insert(key("country"), text("country"));
    profile.insert(key("created_at"), text("created_at"));
    profile.insert(key("criminal_record_url"), firstText("criminal_record_url", "criminal_record_doc_url"));
    profile.insert(key("cv_url"), text("cv_url"));
    profile.insert(key("description"), text("description"));
    profile.insert(key("documents"), toJson(normalizeMapValue(column("documents"))));
    profile.insert(key("driving_licenses"), normalizeStringList(column("driving_license")));
    // The row's e-mail wins; the auth e-mail is used only when it is blank.
    profile.insert(key("email"), toJson(firstNonEmptyString({column("email"), user ? user->email : QJsonValue()})));
    profile.insert(key("employment_type"), normalizeStringList(column("employment_type")));
    profile.insert(key("expected_salary"), toJson(normalizeExpectedSalary(column("salary_expectation"))));
    profile.insert(key("experience_level"), text("experience_level"));
    profile.insert(key("flexibility"), normalizeStringList(column("flexibility")));
    profile.insert(key("full_name"), fullName);
    profile.insert(key("gender"), text("gender"));
    profile.insert(key("id"), id);
    profile.insert(key("id_card_url"), text("id_card_url"));
    profile.insert(key("industry"), firstText("industry", "company_industry"));
    profile.insert(key("is_open_to_work"), openToWork);
    profile.insert(key("languages"), normalizeStringList(column("languages")));
    profile.insert(key("location_pref"), text("location_pref"));
    profile.insert(key("open_to_work"), openToWork);
    profile.insert(key("passport_url"), text("passport_url"));
    profile.insert(key("phone"), text("phone"));
    profile.insert(key("portfolio"), toJson(portfolio));
    profile.insert(key("portfolio_desc"), toJson(stringOrNull(portfolioObject.value(key("about")))));
    profile.insert(key("portfolio_headline"), toJson(stringOrNull(portfolioObject.value(key("headline")))));
    profile.insert(key("portfolio_items"), normalizeDynamicList(portfolioObject.value(key("projects"))));
    profile.insert(key("portfolio_links"), normalizeStringList(portfolioObject.value(key("links"))));
    profile.insert(key("profession"), text("profession"));
    profile.insert(key("qualities"), normalizeStringList(column("personal_qualities")));
    profile.insert(key("registration_doc_url"), firstText("registration_doc_url", "company_reg_doc_url"));
    // Takes the optional row itself, so the role falls back to metadata even when there is no row.
    profile.insert(key("role"), toJson(normalizeUserRole(maybeRow, user)));
    profile.insert(key("school_diploma_url"), text("school_diploma_url"));
    profile.insert(key("skills"), text("skills"));
    profile.insert(key("updated_at"), text("updated_at"));
    profile.insert(key("website"), firstText("website", "company_website"));
    profile.insert(key("work_auth_status"), text("work_auth_status"));
    return profile;
}

QJsonObject buildPublicUserUpsertPayload(const AuthUserFields& user)
{
    QJsonObject payload;
    payload.insert(key("id"), user.id);
    payload.insert(key("email"), user.email);
    // Never empty: "User" is used when the metadata names and the e-mail prefix are all blank.
    payload.insert(key("full_name"), fallbackName(user).value_or(QStringLiteral("User")));
    payload.insert(key("avatar_url"), toJson(stringOrNull(user.metadata.value(key("avatar_url")))));
    payload.insert(key("role"), toJson(stringOrNull(user.metadata.value(key("role")))));
    // The upsert stamps the time of the client's clock, not the backend's.
    payload.insert(key("updated_at"), currentUtcTimestamp());
    return payload;
}

QJsonObject buildUserProfileUpdatePayload(const UserProfileUpdate& fields)
{
    QJsonObject payload;
    // Always present, so even an edit that sets no field sends a one-key payload.
    payload.insert(key("updated_at"), currentUtcTimestamp());
    for (const UpdateColumn& column : kUpdateColumns) {
        const UpdateArg& argument = fields.*column.field;
        if (argument.isSet()) {
            // A set field is always written, even when its rule yields null, which clears the
            // column; unset fields are left out entirely.
            payload.insert(key(column.column), applyRule(column.rule, argument.value()));
        }
    }
    return payload;
}

std::optional<QString> normalizeAvatarUrl(const QString& address, const QString& updatedAt)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    QUrl url(trimmed);
    // Relative or host-less addresses such as "avatars/a.png" are refused, so no image view is
    // pointed at them.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return std::nullopt;
    }
    const QString versionText = updatedAt.trimmed();
    if (versionText.isEmpty()) {
        // Without a version the address is only re-encoded, and no `v` is added.
        return url.toString(QUrl::FullyEncoded);
    }
    const std::optional<qint64> millis = parseIsoTimestampMillis(versionText);
    // A parseable time becomes epoch milliseconds, so equal instants written differently share one
    // cache key; unparseable text is used as it came.
    const QString version = millis ? QString::number(*millis) : versionText;

    // Rewrite the encoded query item by item, so every other parameter keeps its exact form.
    const QString versionItem = QStringLiteral("v=") + QString::fromLatin1(QUrl::toPercentEncoding(version));
    QStringList items;
    bool versionWritten = false;
    const QString encodedQuery = url.query(QUrl::FullyEncoded);
    for (const QString& item : encodedQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // The name is decoded before the comparison, so an encoded `v` also counts as the version
        // item.
        const QString name = QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 0, 0).toLatin1());
        if (name != QLatin1String("v")) {
            items.append(item);
        } else if (!versionWritten) {
            items.append(versionItem);
            versionWritten = true;
        }
    }
    if (!versionWritten) {
        items.append(versionItem);
    }
    // StrictMode, because every item is already percent-encoded and must not be encoded a second
    // time.
    url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<CachedImageSource> avatarImageProviderForProfile(const QString& address, const QString& updatedAt)
{
    const std::optional<QString> url = normalizeAvatarUrl(address, updatedAt);
    if (!url) {
        return std::nullopt;
    }
    // The cache key is the full versioned address, so a new update time gives a new key and the
    // new image is fetched instead of the cached one.
    return CachedImageSource{QUrl(*url, QUrl::StrictMode), *url, &AppImageCacheManager::instance()};
}

std::optional<QString> avatarLabelFromName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // Grapheme boundaries keep a base letter with its combining marks, or a multi-unit emoji,
    // together as one label.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype end = graphemes.toNextBoundary();
    // If no boundary is found, the whole trimmed name is used instead of an empty label.
    return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

}  // namespace talvine
