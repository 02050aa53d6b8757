#pragma once

#include "shared/models/job_location_selection.h"
#include "shared/models/status_presentation.h"
#include "shared/models/worker_job_filter_options.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace talvine::supabase {
class PostgrestBuilder;
class SupabaseClient;
}  // namespace talvine::supabase

// The job and application row contracts: the normalised rows every list, card, marker and
// detail view of the dashboards reads, the status vocabulary and the geocoded job place.
namespace talvine {

// Normalised profile maps by user id (see normalizeUserProfileRow).
using ProfilesById = QHash<QString, QJsonObject>;

// The public profiles (id, name, avatar, update time, role, city, country, profession, industry,
// website, hiring flag) of the given users, normalised and indexed by id: one request for the
// trimmed, de-duplicated ids, none when no id is left. Backend errors propagate.
QCoro::Task<ProfilesById> fetchProfilesByIds(supabase::SupabaseClient& client, QStringList ids);

// Runs the select of job rows and gives them normalised (normalizeJobs) with their companies'
// public profiles: each row's `company_id` in text form, empty ones dropped, fetched as
// fetchProfilesByIds does. The rows, their company ids and their normalising are worked out off
// the calling thread, so a list of any size costs the UI thread little more than the two
// requests. Backend errors propagate.
QCoro::Task<QList<QJsonObject>> fetchNormalizedJobs(supabase::SupabaseClient& client, supabase::PostgrestBuilder query);

// Which of the counterparts already have a conversation the company opened: for a company, the
// workers it has written to; for a worker, the counterparts that have written to it. No request
// when no id is left after trimming. Backend errors propagate.
QCoro::Task<QSet<QString>> fetchCounterpartIdsWithCompanyStartedConversation(supabase::SupabaseClient& client,
                                                                             QStringList counterpartIds,
                                                                             QString currentUserId,
                                                                             QString currentUserRole);

// Normalises every row and indexes it by its id; rows without an id are skipped, a later row
// with the same id replaces an earlier one.
ProfilesById indexProfilesById(const QList<QJsonObject>& rows);

// Each application row with the profile of its `user_id` attached under `users` (rows without a
// matching profile stay as they are).
QList<QJsonObject> attachProfilesToApplications(const QList<QJsonObject>& applications, const ProfilesById& profiles);

// A copy of the job row with the company's name, avatar and update time, the type, work mode,
// status and coordinates added.
QJsonObject normalizeJobRow(const QJsonObject& job, const ProfilesById& profiles);
QList<QJsonObject> normalizeJobs(const QList<QJsonObject>& jobs, const ProfilesById& profiles);

// A copy of the application row with its embedded job and applicant normalised and its status
// reduced to one of the four words.
QJsonObject normalizeApplicationRow(const QJsonObject& application, const ProfilesById& profiles);
QList<QJsonObject> normalizeApplications(const QList<QJsonObject>& applications, const ProfilesById& profiles);

// indexProfilesById, normalizeJobs and normalizeApplications off the calling thread, so that a
// list of any size keeps the UI responsive: the work runs on Qt's global thread pool and the
// task resumes on the calling thread with what the synchronous form gives. Hand the rows over
// (std::move) and keep no other copy of the reply they came from: the worker then holds the last
// reference to them, and they are freed there too.
QCoro::Task<ProfilesById> indexProfilesByIdAsync(QList<QJsonObject> rows);
QCoro::Task<QList<QJsonObject>> normalizeJobsAsync(QList<QJsonObject> jobs, ProfilesById profiles);
QCoro::Task<QList<QJsonObject>> normalizeApplicationsAsync(QList<QJsonObject> applications, ProfilesById profiles);

// "open" or "closed".
QString normalizeJobStatus(const QJsonValue& value);
// "Remote", "On-site", any other text trimmed as it came, or "".
QString normalizeJobWorkMode(const QJsonValue& value);
// "applied", "interview", "offer" or "rejected".
QString normalizeApplicationStatus(const QJsonValue& value);

StatusPresentation normalizeApplicationStatusPresentation(const QJsonValue& value);
StatusPresentation normalizeJobStatusPresentation(const QString& status);

// The filter options offered for the given (open) jobs.
WorkerJobFilterOptions buildWorkerJobFilterOptions(const QList<QJsonObject>& jobs);

// A geocoder result row as a place, or nothing when it lacks coordinates or a display name.
std::optional<JobLocationSelection> normalizeJobLocationSelection(const QJsonObject& result);
// The place a job row stores, or nothing when it lacks coordinates or a location.
std::optional<JobLocationSelection> jobLocationSelectionFromJob(const std::optional<QJsonObject>& job);
// The job columns that store a place: location, address, lat and lng.
QJsonObject jobLocationSelectionToPayload(const JobLocationSelection& place);

// Rows of a JSON list reply (elements that are not objects are skipped).
QList<QJsonObject> rowsOf(const QJsonArray& list);

}  // namespace talvine
