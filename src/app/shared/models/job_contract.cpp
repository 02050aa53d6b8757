#include "shared/models/job_contract.h"

#include "json/json_member_view.h"
#include "json/json_object_builder.h"
#include "shared/models/profile_contract.h"
#include "shared/models/row_value_rules.h"
#include "supabase/supabase_client.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <type_traits>

namespace talvine {

using namespace rowrules;

namespace {

QLatin1String key(const char* name) { return QLatin1String(name); }

// The member as stored, JSON null when it is missing.
QJsonValue valueOrNull(const QJsonObject& map, const char* name) {
  const QJsonValue value = map.value(key(name));
  return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// The profile of `row` looked up under the text form of the row's `column`.
const QJsonObject* profileFor(const QJsonObject& row, const char* column,
                              const ProfilesById& profiles) {
  const std::optional<QString> id = textForm(row.value(key(column)));
  if (!id) {
    return nullptr;
  }
  const auto found = profiles.constFind(*id);
  return found == profiles.cend() ? nullptr : &found.value();
}

// The ids trimmed, without empty ones and without repeats, in their first order.
QVariantList distinctTrimmedIds(const QStringList& ids) {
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

QStringList withAllFirst(const QSet<QString>& values) {
  QStringList sorted(values.cbegin(), values.cend());
  std::sort(sorted.begin(), sorted.end());
  sorted.prepend(QStringLiteral("All"));
  return sorted;
}

QString lowered(QStringView text) { return text.toString().toLower(); }
QString lowered(QLatin1StringView text) { return QString(text).toLower(); }

// The text lower-cased equals the (lower-case ASCII) word. Plain ASCII text is compared without
// building a lower-cased copy. For QString, QStringView and QLatin1StringView.
template <typename Text>
bool lowerEquals(const Text& text, const char* word) {
  const QLatin1String target(word);
  const auto lowerCopyEquals = [&text, &target] { return lowered(text) == target; };
  if (text.size() != target.size()) {
    // Lower-casing can change the length only outside ASCII.
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text.at(i).unicode() >= 0x80) {
        return lowerCopyEquals();
      }
    }
    return false;
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    if (c >= 0x80) {
      return lowerCopyEquals();
    }
    const char16_t lower = (c >= 'A' && c <= 'Z') ? char16_t(c + ('a' - 'A')) : c;
    if (lower != char16_t(target.at(i).unicode())) {
      return false;
    }
  }
  return true;
}

// The word a work mode text (trimmed, not blank) stands for, or nothing when it stands as it is.
template <typename Text>
std::optional<QLatin1StringView> workModeWord(const Text& mode) {
  if (lowerEquals(mode, "remote")) {
    return QLatin1StringView("Remote");
  }
  if (lowerEquals(mode, "on-site") || lowerEquals(mode, "onsite")) {
    return QLatin1StringView("On-site");
  }
  return std::nullopt;
}

// The value by the text rule, lower-cased, is the word.
bool isWord(const QJsonValue& value, const char* word) {
  const std::optional<QString> text = stringOrNull(value);
  return text && lowerEquals(*text, word);
}

// A column's text read in place when it is plain ASCII: `plain` with the text trimmed (empty
// when blank), or not `plain` for a value of another kind or text with other characters.
struct AsciiText {
  bool plain = false;
  QLatin1StringView trimmed;
};

AsciiText asciiText(const json::JsonMemberView& column) {
  AsciiText text;
  if (column.isString()) {
    column.text().visit([&text](auto characters) {
      if constexpr (std::is_same_v<decltype(characters), QLatin1StringView>) {
        text = {QtPrivate::isAscii(characters), characters.trimmed()};
      }
    });
  }
  return text;
}

// The number rule on a column read in place.
std::optional<double> number(const json::JsonMemberView& column) {
  if (column.isDouble()) {
    return column.toDouble();
  }
  return column.isString() ? readDoubleText(column.text()) : std::nullopt;
}

// Normalises job rows against one set of profiles, working out each company's columns once.
class JobRowNormalizer {
 public:
  explicit JobRowNormalizer(const ProfilesById& profiles) : profiles_(profiles) {}

  // The columns are read in place. Plain ASCII texts (all the backend's usual values) take the
  // rules without a copy of their own; any other text goes through the QString forms of the
  // same rules.
  QJsonObject normalize(const QJsonObject& job) {
    enum Column { CompanyId, EmploymentType, Lat, Latitude, Lng, Longitude, Remote, Status };
    static constexpr std::array kColumns{
        QLatin1StringView("company_id"), QLatin1StringView("employment_type"),
        QLatin1StringView("lat"),        QLatin1StringView("latitude"),
        QLatin1StringView("lng"),        QLatin1StringView("longitude"),
        QLatin1StringView("remote"),     QLatin1StringView("status")};
    const auto column = json::viewMembers(job, kColumns);

    const CompanyColumns& company = companyOf(column[CompanyId]);
    std::optional<double> latitude = number(column[Lat]);
    if (!latitude) {
      latitude = number(column[Latitude]);
    }
    std::optional<double> longitude = number(column[Lng]);
    if (!longitude) {
      longitude = number(column[Longitude]);
    }
    // Set in key order, which spares the builder sorting them.
    json::JsonObjectBuilder row(job);
    company.avatarUrl.setOn(row, key("company_avatar_url"));
    company.name.setOn(row, key("company_name"));
    company.updatedAt.setOn(row, key("company_updated_at"));
    if (const AsciiText status = asciiText(column[Status]); status.plain) {
      const bool closed = lowerEquals(status.trimmed, "closed");
      row.setText(key("job_status"), QLatin1StringView(closed ? "closed" : "open"));
    } else {
      row.set(key("job_status"), normalizeJobStatus(column[Status].toValue()));
    }
    row.set(key("latitude"), latitude);
    row.set(key("longitude"), longitude);
    if (const AsciiText type = asciiText(column[EmploymentType]); type.plain) {
      row.setText(key("type"), type.trimmed);
    } else {
      row.set(key("type"), stringOrNull(column[EmploymentType].toValue()).value_or(QString()));
    }
    if (const AsciiText mode = asciiText(column[Remote]); mode.plain) {
      row.setText(key("work_mode"), workModeWord(mode.trimmed).value_or(mode.trimmed));
    } else {
      row.set(key("work_mode"), normalizeJobWorkMode(column[Remote].toValue()));
    }
    return row.build();
  }

 private:
  // A company column as the rows copy it, made ready once per company rather than for every
  // row: plain ASCII text is kept in its one-byte form, which the builder copies as it is.
  struct CopiedColumn {
    CopiedColumn() = default;
    explicit CopiedColumn(const QJsonValue& column) : value(column) {
      if (column.isString()) {
        text = column.toString();
      }
      if (text && QtPrivate::isAscii(*text)) {
        ascii = text->toLatin1();
      }
    }
    explicit CopiedColumn(const QString& column) : CopiedColumn(QJsonValue(column)) {}
    void setOn(json::JsonObjectBuilder& row, QLatin1StringView name) const {
      if (ascii) {
        row.setText(name, QLatin1StringView(*ascii));
      } else if (text) {
        row.set(name, *text);
      } else {
        row.set(name, value);
      }
    }
    QJsonValue value = QJsonValue::Null;
    std::optional<QString> text;
    std::optional<QByteArray> ascii;
  };

  struct CompanyColumns {
    CopiedColumn name{QStringLiteral("Company")};
    CopiedColumn avatarUrl;
    CopiedColumn updatedAt;
  };

  // The company's columns by the text form of its id, kept by the id's UTF-8 bytes: a plain
  // ASCII id is looked up without a copy.
  const CompanyColumns& companyOf(const json::JsonMemberView& companyId) {
    QByteArray idBytes;
    // The text form keeps surrounding blanks, so only an id without them is taken as it is.
    const AsciiText plainId = asciiText(companyId);
    if (plainId.plain && companyId.text().size() == plainId.trimmed.size()) {
      idBytes = QByteArray::fromRawData(plainId.trimmed.data(), plainId.trimmed.size());
    } else if (const std::optional<QString> text = textForm(companyId.toValue())) {
      idBytes = text->toUtf8();
    } else {
      return noCompany_;
    }
    auto cached = companies_.find(idBytes);
    if (cached == companies_.end()) {
      const QString id = QString::fromUtf8(idBytes);
      CompanyColumns columns;
      if (const auto found = profiles_.constFind(id); found != profiles_.cend()) {
        const QJsonObject& profile = found.value();
        columns.name = CopiedColumn(firstNonEmptyString({profile.value(key("full_name")),
                                                         profile.value(key("email"))})
                                        .value_or(QStringLiteral("Company")));
        columns.avatarUrl = CopiedColumn(valueOrNull(profile, "avatar_url"));
        columns.updatedAt = CopiedColumn(valueOrNull(profile, "updated_at"));
      }
      // The key is copied: the looked-up bytes may be the row's own.
      cached = companies_.insert(QByteArray(idBytes.constData(), idBytes.size()), columns);
    }
    return cached.value();
  }

  const ProfilesById& profiles_;
  QHash<QByteArray, CompanyColumns> companies_;
  const CompanyColumns noCompany_;
};

// The short label of a display name: its first and last comma-separated parts.
QString shortLabel(const QString& displayName) {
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

QCoro::Task<ProfilesById> fetchProfilesByIds(supabase::SupabaseClient& client, QStringList ids) {
  const QVariantList distinct = distinctTrimmedIds(ids);
  if (distinct.isEmpty()) {
    co_return ProfilesById{};
  }
  const supabase::PostgrestResponse response =
      co_await client.from(QStringLiteral("public_profiles"))
          .select(QStringLiteral("id, full_name, avatar_url, updated_at, role, city, country, "
                                 "profession, industry, website, actively_hiring"))
          .in(QStringLiteral("id"), distinct)
          .execute();
  co_return indexProfilesById(rowsOf(response.data.toArray()));
}

QCoro::Task<QSet<QString>> fetchCounterpartIdsWithCompanyStartedConversation(
    supabase::SupabaseClient& client, QStringList counterpartIds, QString currentUserId,
    QString currentUserRole) {
  const QVariantList distinct = distinctTrimmedIds(counterpartIds);
  if (distinct.isEmpty()) {
    co_return QSet<QString>{};
  }
  // The company writes first: its own sent messages for a company, the received ones for a
  // worker.
  const bool company = currentUserRole == QLatin1String("company");
  const QString own = company ? QStringLiteral("sender_id") : QStringLiteral("receiver_id");
  const QString counterpart = company ? QStringLiteral("receiver_id") : QStringLiteral("sender_id");
  const supabase::PostgrestResponse response = co_await client.from(QStringLiteral("messages"))
                                                   .select(counterpart)
                                                   .eq(own, currentUserId)
                                                   .in(counterpart, distinct)
                                                   .execute();
  QSet<QString> started;
  for (const QJsonObject& row : rowsOf(response.data.toArray())) {
    const QString id = textForm(row.value(counterpart)).value_or(QString()).trimmed();
    if (!id.isEmpty()) {
      started.insert(id);
    }
  }
  co_return started;
}

ProfilesById indexProfilesById(const QList<QJsonObject>& rows) {
  ProfilesById profiles;
  profiles.reserve(rows.size());
  for (const QJsonObject& row : rows) {
    QJsonObject profile = normalizeUserProfileRow(row);
    const std::optional<QString> id = textForm(profile.value(key("id")));
    if (!id || id->isEmpty()) {
      continue;
    }
    profiles.insert(*id, std::move(profile));
  }
  return profiles;
}

QList<QJsonObject> attachProfilesToApplications(const QList<QJsonObject>& applications,
                                                const ProfilesById& profiles) {
  QList<QJsonObject> attached;
  attached.reserve(applications.size());
  for (const QJsonObject& application : applications) {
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

QJsonObject normalizeJobRow(const QJsonObject& job, const ProfilesById& profiles) {
  return JobRowNormalizer(profiles).normalize(job);
}

QList<QJsonObject> normalizeJobs(const QList<QJsonObject>& jobs, const ProfilesById& profiles) {
  JobRowNormalizer normalizer(profiles);
  QList<QJsonObject> rows;
  rows.reserve(jobs.size());
  for (const QJsonObject& job : jobs) {
    rows.append(normalizer.normalize(job));
  }
  return rows;
}

namespace {

QJsonObject normalizeApplication(const QJsonObject& application, JobRowNormalizer& jobs) {
  QJsonObject row = application;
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

QJsonObject normalizeApplicationRow(const QJsonObject& application, const ProfilesById& profiles) {
  JobRowNormalizer jobs(profiles);
  return normalizeApplication(application, jobs);
}

QList<QJsonObject> normalizeApplications(const QList<QJsonObject>& applications,
                                         const ProfilesById& profiles) {
  JobRowNormalizer jobs(profiles);
  QList<QJsonObject> rows;
  rows.reserve(applications.size());
  for (const QJsonObject& application : applications) {
    rows.append(normalizeApplication(application, jobs));
  }
  return rows;
}

QString normalizeJobStatus(const QJsonValue& value) {
  return isWord(value, "closed") ? QStringLiteral("closed") : QStringLiteral("open");
}

QString normalizeJobWorkMode(const QJsonValue& value) {
  const std::optional<QString> mode = stringOrNull(value);
  if (!mode) {
    return QString();
  }
  const std::optional<QLatin1StringView> word = workModeWord(*mode);
  return word ? QString(*word) : *mode;
}

QString normalizeApplicationStatus(const QJsonValue& value) {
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

StatusPresentation normalizeApplicationStatusPresentation(const QJsonValue& value) {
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

StatusPresentation normalizeJobStatusPresentation(const QString& status) {
  if (normalizeJobStatus(status) == QLatin1String("closed")) {
    return {ColorCode::rejected, QStringLiteral("Closed")};
  }
  return {ColorCode::offer, QStringLiteral("Open")};
}

WorkerJobFilterOptions buildWorkerJobFilterOptions(const QList<QJsonObject>& jobs) {
  QSet<QString> categories;
  QSet<QString> employmentTypes{QStringLiteral("Full-time"), QStringLiteral("Part-time"),
                                QStringLiteral("Contract"), QStringLiteral("Freelance")};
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

std::optional<JobLocationSelection> normalizeJobLocationSelection(const QJsonObject& result) {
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
  if (const QJsonValue address = result.value(key("address")); address.isObject()) {
    const QJsonObject parts = address.toObject();
    QStringList present;
    if (auto place = firstNonEmptyString(
            {parts.value(key("city")), parts.value(key("town")), parts.value(key("village")),
             parts.value(key("municipality")), parts.value(key("state")),
             parts.value(key("county"))})) {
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

std::optional<JobLocationSelection> jobLocationSelectionFromJob(
    const std::optional<QJsonObject>& job) {
  if (!job) {
    return std::nullopt;
  }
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

QJsonObject jobLocationSelectionToPayload(const JobLocationSelection& place) {
  return QJsonObject{{key("location"), place.locationLabel},
                     {key("address"), place.address},
                     {key("lat"), place.lat},
                     {key("lng"), place.lng}};
}

QList<QJsonObject> rowsOf(const QJsonArray& list) {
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
