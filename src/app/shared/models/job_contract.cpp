/*
 * Fetches backend job, application and profile rows and turns them into the normalised shapes the
 * screens read. fetchNormalizedJobs runs a job query, collects the rows and their distinct company
 * ids on a pool thread, fetches those companies' public profiles, then normalises the jobs on the
 * pool with JobRowNormalizer, which copies in each company's name, avatar and update time, caching
 * them per company id for one pass. Applications reuse the same normaliser for their nested jobs.
 * The other free functions map status and work-mode texts to fixed words and labels, build filter
 * lists and convert place results to and from job columns.
 */
#include "shared/models/job_contract.h"

#include "shared/models/profile_contract.h"
#include "shared/models/row_value_rules.h"
#include "supabase/supabase_client.h"

#include <QCoroFuture>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace talvine {

using namespace rowrules;

namespace {

// Every JSON member name below goes through this, as a Latin-1 view of the literal.
QLatin1String key(const char* name)
{
    return QLatin1String(name);
}

// The member as stored, JSON null when it is missing.
QJsonValue valueOrNull(const QJsonObject& map, const char* name)
{
    const QJsonValue value = map.value(key(name));
    // An explicit null stays null and any present value is returned as stored; only an absent
    // member becomes null.
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// The profile of `row` looked up under the text form of the row's `column`.
const QJsonObject* profileFor(const QJsonObject& row, const char* column, const ProfilesById& profiles)
{
    // A row whose column has no text form, or whose id is not indexed, yields nullptr; the pointer
    // refers into profiles and holds only while that map is unchanged.
    const std::optional<QString> id = textForm(row.value(key(column)));
    if (!id) {
        return nullptr;
    }
    const auto found = profiles.constFind(*id);
    return found == profiles.cend() ? nullptr : &found.value();
}

// The ids trimmed, without empty ones and without repeats, in their first order.
QVariantList distinctTrimmedIds(const QStringList& ids)
{
    // A QVariantList because it feeds the .in() filters of queries. Example: [" a", "a", "", "b "]
    // gives ["a", "b"].
    QVariantList distinct;
    QSet<QString> seen;
    for (const QString& id : ids) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty() && !seen.contains(trimmed)) {
            seen.insert(trimmed);
            distinct.append(trimmed);
        }
    }
    return distinct;
}

QStringList withAllFirst(const QSet<QString>& values)
{
    // Sorted by code unit, so capitalised words come before lower-case ones; "All" is put in front
    // after sorting.
    QStringList sorted(values.cbegin(), values.cend());
    std::sort(sorted.begin(), sorted.end());
    sorted.prepend(QStringLiteral("All"));
    return sorted;
}

// The text lower-cased equals the (lower-case ASCII) word.
bool lowerEquals(const QString& text, const char* word)
{
    // Only the text is lower-cased, so the word must already be lower case.
    return text.toLower() == QLatin1StringView(word);
}

// The word a work mode text (trimmed, not blank) stands for, or nothing when it stands as it is.
std::optional<QLatin1StringView> workModeWord(const QString& mode)
{
    // Any letter case matches: "REMOTE" gives "Remote", "OnSite" gives "On-site", and "hybrid"
    // gives nothing, which callers keep as written.
    if (lowerEquals(mode, "remote")) {
        return QLatin1StringView("Remote");
    }
    if (lowerEquals(mode, "on-site") || lowerEquals(mode, "onsite")) {
        return QLatin1StringView("On-site");
    }
    return std::nullopt;
}

// The value by the text rule, lower-cased, is the word.
bool isWord(const QJsonValue& value, const char* word)
{
    // A value that stringOrNull gives no text for never matches.
    const std::optional<QString> text = stringOrNull(value);
    return text && lowerEquals(*text, word);
}

// Normalises job rows against one set of profiles, working out each company's columns once.
class JobRowNormalizer {
public:
    explicit JobRowNormalizer(const ProfilesById& profiles) : m_profiles(profiles) {}

    // Works on a copy and overwrites the derived members even when the job already has them; the
    // source columns stay alongside.
    QJsonObject normalize(const QJsonObject& job)
    {
        QJsonObject row = job;
        // The reference points into the company cache and is read before any further companyOf
        // call, which could rehash it.
        const CompanyColumns& company = companyOf(job.value(key("company_id")));
        row.insert(key("company_name"), company.name);
        row.insert(key("company_avatar_url"), company.avatarUrl);
        row.insert(key("company_updated_at"), company.updatedAt);
        // A job with no employment_type text gets an empty type.
        row.insert(key("type"), stringOrNull(job.value(key("employment_type"))).value_or(QString()));
        row.insert(key("work_mode"), normalizeJobWorkMode(job.value(key("remote"))));
        row.insert(key("job_status"), normalizeJobStatus(job.value(key("status"))));
        // lat and lng win over latitude and longitude; each axis falls back on its own.
        std::optional<double> latitude = readDouble(job.value(key("lat")));
        if (!latitude) {
            latitude = readDouble(job.value(key("latitude")));
        }
        std::optional<double> longitude = readDouble(job.value(key("lng")));
        if (!longitude) {
            longitude = readDouble(job.value(key("longitude")));
        }
        row.insert(key("latitude"), toJson(latitude));
        row.insert(key("longitude"), toJson(longitude));
        return row;
    }

private:
    struct CompanyColumns {
        // Defaults for a company id that matches no profile or has no text form.
        QJsonValue name = QStringLiteral("Company");
        QJsonValue avatarUrl = QJsonValue::Null;
        QJsonValue updatedAt = QJsonValue::Null;
    };

    // The company's columns by the text form of its id.
    const CompanyColumns& companyOf(const QJsonValue& companyId)
    {
        // Ids with no text form share the fixed m_noCompany and never touch the cache.
        const std::optional<QString> id = textForm(companyId);
        if (!id) {
            return m_noCompany;
        }
        auto cached = m_companies.find(*id);
        if (cached == m_companies.end()) {
            // A miss is cached too, so an id absent from the profiles is looked up once per
            // normaliser.
            CompanyColumns columns;
            if (const auto found = m_profiles.constFind(*id); found != m_profiles.cend()) {
                const QJsonObject& profile = found.value();
                // The name is the first non-empty of full_name and email, else "Company".
                columns.name = firstNonEmptyString({profile.value(key("full_name")), profile.value(key("email"))})
                                   .value_or(QStringLiteral("Company"));
                columns.avatarUrl = valueOrNull(profile, "avatar_url");
                columns.updatedAt = valueOrNull(profile, "updated_at");
            }
            cached = m_companies.insert(*id, columns);
        }
        return cached.value();
    }

    // Held by reference: the profiles must outlive the normaliser, which each caller here keeps
    // local.
    const ProfilesById& m_profiles;
    QHash<QString, CompanyColumns> m_companies;
    const CompanyColumns m_noCompany;
};

// The rows of a reply of job rows and the distinct trimmed text forms of their company ids.
struct JobRowsWithCompanies {
    QList<QJsonObject> jobs;
    QVariantList companyIds;
};

JobRowsWithCompanies jobRowsWithCompanies(const QJsonArray& reply)
{
    // rowsOf drops elements that are not objects; a job whose company_id has no text form adds an
    // empty id, which distinctTrimmedIds then drops.
    JobRowsWithCompanies rows{rowsOf(reply), {}};
    QStringList ids;
    ids.reserve(rows.jobs.size());
    for (const QJsonObject& job : rows.jobs) {
        ids.append(textForm(job.value(key("company_id"))).value_or(QString()));
    }
    rows.companyIds = distinctTrimmedIds(ids);
    return rows;
}

// The public profiles of the given distinct ids, normalised and indexed; no request for none.
QCoro::Task<ProfilesById> fetchProfilesByDistinctIds(supabase::SupabaseClient& client, QVariantList distinct)
{
    // No ids means no request and an empty map.
    if (distinct.isEmpty()) {
        co_return ProfilesById{};
    }
    QList<QJsonObject> rows;
    {
        // The reply goes before the rows are normalised: they are then freed on the worker.
        const supabase::PostgrestResponse response
            = co_await client.from(QStringLiteral("public_profiles"))
                  .select(QStringLiteral("id, full_name, avatar_url, updated_at, role, city, country, "
                                         "profession, industry, website, actively_hiring"))
                  .in(QStringLiteral("id"), distinct)
                  .execute();
        rows = rowsOf(response.data.toArray());
    }
    // Indexing, including normalizeUserProfileRow on each row, runs on the pool.
    co_return co_await indexProfilesByIdAsync(std::move(rows));
}

// The short label of a display name: its first and last comma-separated parts.
QString shortLabel(const QString& displayName)
{
    // Blank parts are skipped: "A, , B, C" gives "A, C"; a name of only commas or blanks is
    // returned unchanged.
    QStringList parts;
    for (const QString& part : displayName.split(QLatin1Char(','))) {
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty()) {
            parts.append(trimmed);
        }
    }
    if (parts.isEmpty()) {
        return displayName;
    }
    if (parts.size() == 1) {
        return parts.first();
    }
    return parts.first() + QStringLiteral(", ") + parts.last();
}

}  // namespace

QCoro::Task<ProfilesById> fetchProfilesByIds(supabase::SupabaseClient& client, QStringList ids)
{
    // Callers may pass raw ids; they are trimmed and deduplicated before any request.
    co_return co_await fetchProfilesByDistinctIds(client, distinctTrimmedIds(ids));
}

QCoro::Task<QList<QJsonObject>> fetchNormalizedJobs(supabase::SupabaseClient& client, supabase::PostgrestBuilder query)
{
    // Three steps, each needing the one before: read the reply and company ids on the pool, fetch
    // the companies' profiles, then normalise on the pool.
    QFuture<JobRowsWithCompanies> reading;
    {
        supabase::PostgrestResponse response = co_await query.execute();
        // The reply is handed over whole, so it is freed on the worker.
        reading
            = QtConcurrent::run([reply = std::move(response.data)] { return jobRowsWithCompanies(reply.toArray()); });
    }
    co_await reading;
    JobRowsWithCompanies rows = reading.takeResult();
    // With no company ids this returns at once, so a page of jobs without companies costs no
    // profile request.
    ProfilesById profiles = co_await fetchProfilesByDistinctIds(client, std::move(rows.companyIds));
    QList<QJsonObject> jobs = co_await normalizeJobsAsync(std::move(rows.jobs), std::move(profiles));
    co_return jobs;
}

QCoro::Task<QSet<QString>> fetchCounterpartIdsWithCompanyStartedConversation(supabase::SupabaseClient& client,
                                                                             QStringList counterpartIds,
                                                                             QString currentUserId,
                                                                             QString currentUserRole)
{
    // Blank and repeated ids are dropped; with none left no query is made.
    const QVariantList distinct = distinctTrimmedIds(counterpartIds);
    if (distinct.isEmpty()) {
        co_return QSet<QString>{};
    }
    // The company writes first: its own sent messages for a company, the received ones for a
    // worker.
    const bool company = currentUserRole == QLatin1String("company");
    // Any role other than exactly "company" takes the worker columns. Example: company C asking
    // about W1 and W2 reads receiver_id of rows whose sender_id is C and receiver_id is W1 or W2.
    const QString own = company ? QStringLiteral("sender_id") : QStringLiteral("receiver_id");
    const QString counterpart = company ? QStringLiteral("receiver_id") : QStringLiteral("sender_id");
    const supabase::PostgrestResponse response = co_await client.from(QStringLiteral("messages"))
                                                     .select(counterpart)
                                                     .eq(own, currentUserId)
                                                     .in(counterpart, distinct)
                                                     .execute();
    // Each counterpart appears once however many messages match; ids are trimmed and blank ones
    // skipped, while currentUserId is compared as given.
    QSet<QString> started;
    for (const QJsonObject& row : rowsOf(response.data.toArray())) {
        const QString id = textForm(row.value(counterpart)).value_or(QString()).trimmed();
        if (!id.isEmpty()) {
            started.insert(id);
        }
    }
    co_return started;
}

ProfilesById indexProfilesById(const QList<QJsonObject>& rows)
{
    ProfilesById profiles;
    profiles.reserve(rows.size());
    for (const QJsonObject& row : rows) {
        // Each row is normalised first, and the id is read from the normalised profile.
        QJsonObject profile = normalizeUserProfileRow(row);
        const std::optional<QString> id = textForm(profile.value(key("id")));
        if (!id || id->isEmpty()) {
            continue;
        }
        // A repeated id replaces the earlier profile, so the last row wins.
        profiles.insert(*id, std::move(profile));
    }
    return profiles;
}

QList<QJsonObject> attachProfilesToApplications(const QList<QJsonObject>& applications, const ProfilesById& profiles)
{
    QList<QJsonObject> attached;
    attached.reserve(applications.size());
    for (const QJsonObject& application : applications) {
        // Order and count are kept: an application with no matching user_id profile passes through
        // untouched, otherwise a copy gets the profile under "users", replacing any value there.
        const QJsonObject* profile = profileFor(application, "user_id", profiles);
        if (!profile) {
            attached.append(application);
            continue;
        }
        QJsonObject copy = application;
        copy.insert(key("users"), *profile);
        attached.append(std::move(copy));
    }
    return attached;
}

QJsonObject normalizeJobRow(const QJsonObject& job, const ProfilesById& profiles)
{
    // A one-off normaliser starts with an empty cache; normalizeJobs shares one across a list so
    // each company is resolved once.
    return JobRowNormalizer(profiles).normalize(job);
}

QList<QJsonObject> normalizeJobs(const QList<QJsonObject>& jobs, const ProfilesById& profiles)
{
    JobRowNormalizer normalizer(profiles);
    QList<QJsonObject> rows;
    rows.reserve(jobs.size());
    for (const QJsonObject& job : jobs) {
        rows.append(normalizer.normalize(job));
    }
    return rows;
}

namespace {

QJsonObject normalizeApplication(const QJsonObject& application, JobRowNormalizer& jobs)
{
    QJsonObject row = application;
    // A nested "jobs" or "users" member is normalised only when it is an object; other values stay
    // as they are, while status is always rewritten.
    if (const QJsonValue job = application.value(key("jobs")); job.isObject()) {
        row.insert(key("jobs"), jobs.normalize(job.toObject()));
    }
    if (const QJsonValue user = application.value(key("users")); user.isObject()) {
        row.insert(key("users"), normalizeUserProfileRow(user.toObject()));
    }
    row.insert(key("status"), normalizeApplicationStatus(application.value(key("status"))));
    return row;
}

}  // namespace

QJsonObject normalizeApplicationRow(const QJsonObject& application, const ProfilesById& profiles)
{
    JobRowNormalizer jobs(profiles);
    return normalizeApplication(application, jobs);
}

QList<QJsonObject> normalizeApplications(const QList<QJsonObject>& applications, const ProfilesById& profiles)
{
    JobRowNormalizer jobs(profiles);
    QList<QJsonObject> rows;
    rows.reserve(applications.size());
    for (const QJsonObject& application : applications) {
        rows.append(normalizeApplication(application, jobs));
    }
    return rows;
}

// The work runs on the global thread pool and owns what it captured, so that is freed on the
// worker; its result is taken out of the future, so no copy of it stays behind to be freed later
// on the calling thread. The futures are named locals: GCC 12 destroys some temporaries of a
// co_await twice.
QCoro::Task<ProfilesById> indexProfilesByIdAsync(QList<QJsonObject> rows)
{
    QFuture<ProfilesById> indexing = QtConcurrent::run([rows = std::move(rows)] { return indexProfilesById(rows); });
    co_await indexing;
    co_return indexing.takeResult();
}

QCoro::Task<QList<QJsonObject>> normalizeJobsAsync(QList<QJsonObject> jobs, ProfilesById profiles)
{
    QFuture<QList<QJsonObject>> normalizing = QtConcurrent::run(
        [jobs = std::move(jobs), profiles = std::move(profiles)] { return normalizeJobs(jobs, profiles); });
    co_await normalizing;
    co_return normalizing.takeResult();
}

QCoro::Task<QList<QJsonObject>> normalizeApplicationsAsync(QList<QJsonObject> applications, ProfilesById profiles)
{
    QFuture<QList<QJsonObject>> normalizing
        = QtConcurrent::run([applications = std::move(applications), profiles = std::move(profiles)] {
              return normalizeApplications(applications, profiles);
          });
    co_await normalizing;
    co_return normalizing.takeResult();
}

QString normalizeJobStatus(const QJsonValue& value)
{
    // Only "closed" in any case gives closed; missing, null or any other text gives open.
    return isWord(value, "closed") ? QStringLiteral("closed") : QStringLiteral("open");
}

QString normalizeJobWorkMode(const QJsonValue& value)
{
    // No text gives an empty string, which buildWorkerJobFilterOptions treats as no mode.
    const std::optional<QString> mode = stringOrNull(value);
    if (!mode) {
        return QString();
    }
    const std::optional<QLatin1StringView> word = workModeWord(*mode);
    return word ? QString(*word) : *mode;
}

QString normalizeApplicationStatus(const QJsonValue& value)
{
    // "interview" and "interviewing", in any case, both give interview; anything unrecognised,
    // including null, becomes applied.
    if (isWord(value, "interview") || isWord(value, "interviewing")) {
        return QStringLiteral("interview");
    }
    if (isWord(value, "offer")) {
        return QStringLiteral("offer");
    }
    if (isWord(value, "rejected")) {
        return QStringLiteral("rejected");
    }
    return QStringLiteral("applied");
}

StatusPresentation normalizeApplicationStatusPresentation(const QJsonValue& value)
{
    // Labels are the capitalised statuses, each with its own colour code.
    const QString status = normalizeApplicationStatus(value);
    if (status == QLatin1String("interview")) {
        return {ColorCode::interview, QStringLiteral("Interview")};
    }
    if (status == QLatin1String("offer")) {
        return {ColorCode::offer, QStringLiteral("Offer")};
    }
    if (status == QLatin1String("rejected")) {
        return {ColorCode::rejected, QStringLiteral("Rejected")};
    }
    return {ColorCode::applied, QStringLiteral("Applied")};
}

StatusPresentation normalizeJobStatusPresentation(const QString& status)
{
    // The text is wrapped as a JSON value, so "CLOSED" also reads as closed; open jobs take the
    // offer colour and closed ones the rejected colour.
    if (normalizeJobStatus(status) == QLatin1String("closed")) {
        return {ColorCode::rejected, QStringLiteral("Closed")};
    }
    return {ColorCode::offer, QStringLiteral("Open")};
}

WorkerJobFilterOptions buildWorkerJobFilterOptions(const QList<QJsonObject>& jobs)
{
    // Employment types and work modes are seeded so the standard choices show even with no jobs;
    // categories come only from jobs. Example: one job with remote "hybrid" gives work modes
    // ["All", "On-site", "Remote", "hybrid"], the lower-case word sorting last.
    QSet<QString> categories;
    QSet<QString> employmentTypes{QStringLiteral("Full-time"), QStringLiteral("Part-time"), QStringLiteral("Contract"),
                                  QStringLiteral("Freelance")};
    QSet<QString> workModes{QStringLiteral("On-site"), QStringLiteral("Remote")};
    for (const QJsonObject& job : jobs) {
        if (auto category = stringOrNull(job.value(key("category")))) {
            categories.insert(*category);
        }
        if (auto type = stringOrNull(job.value(key("employment_type")))) {
            employmentTypes.insert(*type);
        }
        if (QString mode = normalizeJobWorkMode(job.value(key("remote"))); !mode.isEmpty()) {
            workModes.insert(mode);
        }
    }
    return {withAllFirst(categories), withAllFirst(employmentTypes), withAllFirst(workModes)};
}

std::optional<JobLocationSelection> normalizeJobLocationSelection(const QJsonObject& result)
{
    // Reads a place search result: lat, then lon or else lng; a result lacking either coordinate
    // or display_name gives nothing.
    const std::optional<double> lat = readDouble(result.value(key("lat")));
    std::optional<double> lng = readDouble(result.value(key("lon")));
    if (!lng) {
        lng = readDouble(result.value(key("lng")));
    }
    const std::optional<QString> displayName = stringOrNull(result.value(key("display_name")));
    if (!lat || !lng || !displayName) {
        return std::nullopt;
    }
    QString label;
    // With an address object the label is the first non-empty of city, town, village,
    // municipality, state and county, then country, joined by ", ", and empty when none is
    // present; without one it is the display name's short label.
    if (const QJsonValue address = result.value(key("address")); address.isObject()) {
        const QJsonObject parts = address.toObject();
        QStringList present;
        if (auto place = firstNonEmptyString({parts.value(key("city")), parts.value(key("town")),
                                              parts.value(key("village")), parts.value(key("municipality")),
                                              parts.value(key("state")), parts.value(key("county"))})) {
            present.append(*place);
        }
        if (auto country = stringOrNull(parts.value(key("country")))) {
            present.append(*country);
        }
        label = present.join(QStringLiteral(", "));
    } else {
        label = shortLabel(*displayName);
    }
    return JobLocationSelection{*displayName, *displayName, *lat, *lng, label};
}

std::optional<JobLocationSelection> jobLocationSelectionFromJob(const std::optional<QJsonObject>& job)
{
    if (!job) {
        return std::nullopt;
    }
    // Same coordinate fallbacks as job normalisation; the job also needs location text, and the
    // address defaults to the location when absent.
    std::optional<double> lat = readDouble(job->value(key("lat")));
    if (!lat) {
        lat = readDouble(job->value(key("latitude")));
    }
    std::optional<double> lng = readDouble(job->value(key("lng")));
    if (!lng) {
        lng = readDouble(job->value(key("longitude")));
    }
    const std::optional<QString> location = stringOrNull(job->value(key("location")));
    if (!lat || !lng || !location) {
        return std::nullopt;
    }
    const QString address = stringOrNull(job->value(key("address"))).value_or(*location);
    return JobLocationSelection{address, address, *lat, *lng, *location};
}

QJsonObject jobLocationSelectionToPayload(const JobLocationSelection& place)
{
    // Writes the column names jobLocationSelectionFromJob reads, so a selection round-trips
    // through a job row.
    return QJsonObject{{key("location"), place.locationLabel},
                       {key("address"), place.address},
                       {key("lat"), place.lat},
                       {key("lng"), place.lng}};
}

QList<QJsonObject> rowsOf(const QJsonArray& list)
{
    // Non-object elements are skipped; a non-array reply read with toArray() is an empty array and
    // so gives no rows.
    QList<QJsonObject> rows;
    rows.reserve(list.size());
    for (const QJsonValue& element : list) {
        if (element.isObject()) {
            rows.append(element.toObject());
        }
    }
    return rows;
}

}  // namespace talvine
