#include "shared/models/profile_contract.h"
#include "core/error/error_message.h"
#include "core/logging/log_categories.h"

#include "json/json_member_view.h"
#include "json/json_object_builder.h"
#include "shared/models/iso_timestamp.h"
#include "shared/models/row_value_rules.h"
#include "shared/services/app_image_cache.h"
#include "shared/services/shared_task.h"
#include "supabase/supabase_client.h"
#include "supabase/user.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <array>

namespace talvine {

using namespace rowrules;

namespace {

QLatin1String key(const char* name) { return QLatin1String(name); }

enum class Rule { Text, Salary, Flag, StringList, Map };

struct UpdateColumn {
  UpdateArg UserProfileUpdate::*field;
  const char* column;
  Rule rule;
};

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

// The users columns a profile is read from, looked up in one pass over the row.
enum class Column {
  About,
  ActivelyHiring,
  Availability,
  AvatarUrl,
  BirthCertUrl,
  City,
  CompanyIndustry,
  CompanyRegDocUrl,
  CompanyType,
  CompanyWebsite,
  ContactPerson,
  Country,
  CreatedAt,
  CriminalRecordDocUrl,
  CriminalRecordUrl,
  CvUrl,
  Description,
  Documents,
  DrivingLicense,
  Email,
  EmploymentType,
  ExperienceLevel,
  Flexibility,
  FullName,
  Gender,
  Id,
  IdCardUrl,
  Industry,
  Languages,
  LocationPref,
  OpenToWork,
  PassportUrl,
  PersonalQualities,
  Phone,
  Portfolio,
  Profession,
  RegistrationDocUrl,
  SalaryExpectation,
  SchoolDiplomaUrl,
  Skills,
  UpdatedAt,
  Website,
  WorkAuthStatus,
};
constexpr std::array kProfileColumns{
    QLatin1StringView("about"),
    QLatin1StringView("actively_hiring"),
    QLatin1StringView("availability"),
    QLatin1StringView("avatar_url"),
    QLatin1StringView("birth_cert_url"),
    QLatin1StringView("city"),
    QLatin1StringView("company_industry"),
    QLatin1StringView("company_reg_doc_url"),
    QLatin1StringView("company_type"),
    QLatin1StringView("company_website"),
    QLatin1StringView("contact_person"),
    QLatin1StringView("country"),
    QLatin1StringView("created_at"),
    QLatin1StringView("criminal_record_doc_url"),
    QLatin1StringView("criminal_record_url"),
    QLatin1StringView("cv_url"),
    QLatin1StringView("description"),
    QLatin1StringView("documents"),
    QLatin1StringView("driving_license"),
    QLatin1StringView("email"),
    QLatin1StringView("employment_type"),
    QLatin1StringView("experience_level"),
    QLatin1StringView("flexibility"),
    QLatin1StringView("full_name"),
    QLatin1StringView("gender"),
    QLatin1StringView("id"),
    QLatin1StringView("id_card_url"),
    QLatin1StringView("industry"),
    QLatin1StringView("languages"),
    QLatin1StringView("location_pref"),
    QLatin1StringView("open_to_work"),
    QLatin1StringView("passport_url"),
    QLatin1StringView("personal_qualities"),
    QLatin1StringView("phone"),
    QLatin1StringView("portfolio"),
    QLatin1StringView("profession"),
    QLatin1StringView("registration_doc_url"),
    QLatin1StringView("salary_expectation"),
    QLatin1StringView("school_diploma_url"),
    QLatin1StringView("skills"),
    QLatin1StringView("updated_at"),
    QLatin1StringView("website"),
    QLatin1StringView("work_auth_status"),
};
static_assert(kProfileColumns.size() == std::size_t(Column::WorkAuthStatus) + 1);

QJsonValue applyRule(Rule rule, const QJsonValue& value) {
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
std::optional<QString> fallbackName(const std::optional<AuthUserFields>& user) {
  if (!user) {
    return std::nullopt;
  }
  return firstNonEmptyString({user->metadata.value(key("full_name")),
                              user->metadata.value(key("name")),
                              toJson(emailPrefix(user->email))});
}

// The `users` row with the given id and the given columns; nothing when there is none.
QCoro::Task<std::optional<QJsonObject>> readUsersRow(supabase::SupabaseClient& client,
                                                     QString columns, QString id) {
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
QCoro::Task<void> upsertUsersRow(supabase::SupabaseClient& client, QJsonObject payload) {
  co_await client.from(QStringLiteral("users")).upsert(payload).execute();
}

// Runs the ensure for the user; a failure is logged and goes no further: the callers read the row
// next anyway.
QCoro::Task<void> ensureIgnoringErrors(supabase::SupabaseClient& client, supabase::User user) {
  try {
    co_await ensureCurrentPublicUserRow(client, user);
  } catch (...) {
    qCWarning(lcAuth).noquote() << "Ensuring the users row failed:" << errorMessageOf(std::current_exception());
  }
}

// The pending ensure operation of each user id; lives for the whole process.
QHash<QString, SharedTask<bool>>& inFlightPublicUserEnsures() {
  static QHash<QString, SharedTask<bool>> table;
  return table;
}

}  // namespace

QCoro::Task<bool> ensurePublicUserRow(PublicUserRowRead read, PublicUserRowUpsert upsert,
                                      AuthUserFields user) {
  const std::optional<QJsonObject> existing = co_await read(user.id);
  if (existing) {
    co_return false;
  }
  co_await upsert(buildPublicUserUpsertPayload(user));
  co_return true;
}

QCoro::Task<bool> ensureCurrentPublicUserRow(AuthUserFields user, PublicUserRowRead read,
                                             PublicUserRowUpsert upsert) {
  auto& table = inFlightPublicUserEnsures();
  if (const auto pending = table.constFind(user.id); pending != table.cend()) {
    const SharedTask<bool> shared = pending.value();
    co_return co_await shared;
  }
  const QString id = user.id;
  const SharedTask<bool> operation =
      SharedTask<bool>::start(ensurePublicUserRow(std::move(read), std::move(upsert), user));
  // An operation that ended at once never enters the table.
  if (!operation.isDone()) {
    table.insert(id, operation);
    operation.whenDone([id, operation] {
      auto& entries = inFlightPublicUserEnsures();
      // Only this operation's own entry goes: a later one under the same id stays.
      if (const auto entry = entries.constFind(id);
          entry != entries.cend() && entry.value().isSameOperation(operation)) {
        entries.erase(entry);
      }
    });
  }
  co_return co_await operation;
}

QCoro::Task<bool> ensureCurrentPublicUserRow(supabase::SupabaseClient& client, supabase::User user) {
  supabase::SupabaseClient* const backend = &client;
  PublicUserRowRead read = [backend](QString id) {
    return readUsersRow(*backend, QStringLiteral("*"), std::move(id));
  };
  PublicUserRowUpsert upsert = [backend](QJsonObject payload) {
    return upsertUsersRow(*backend, std::move(payload));
  };
  co_return co_await ensureCurrentPublicUserRow(AuthUserFields::fromUserJson(user.json()),
                                                std::move(read), std::move(upsert));
}

QCoro::Task<std::optional<QJsonObject>> fetchNormalizedCurrentUserProfile(
    supabase::SupabaseClient& client) {
  const std::optional<supabase::User> user = client.auth().currentUser();
  if (!user) {
    co_return std::nullopt;
  }
  co_await ensureIgnoringErrors(client, *user);
  const std::optional<QJsonObject> row = co_await readUsersRow(client, QStringLiteral("*"), user->id());
  co_return normalizeUserProfileRow(row, AuthUserFields::fromUserJson(user->json()));
}

QCoro::Task<std::optional<QString>> fetchCurrentUserRole(supabase::SupabaseClient& client,
                                                         supabase::User user) {
  co_await ensureIgnoringErrors(client, user);
  const std::optional<QJsonObject> row =
      co_await readUsersRow(client, QStringLiteral("role"), user.id());
  co_return normalizeUserRole(row, AuthUserFields::fromUserJson(user.json()));
}

QCoro::Task<std::optional<QString>> fetchPublicUserRole(supabase::SupabaseClient& client,
                                                        QString userId) {
  const supabase::PostgrestResponse response = co_await client.from(QStringLiteral("public_profiles"))
                                                   .select(QStringLiteral("role"))
                                                   .eq(QStringLiteral("id"), userId)
                                                   .maybeSingle()
                                                   .execute();
  const QJsonValue role = response.data.toObject().value(key("role"));
  if (!role.isString()) {
    co_return std::nullopt;
  }
  co_return role.toString();
}

QString currentUtcTimestamp() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

std::optional<QString> normalizeUserRole(const std::optional<QJsonObject>& row,
                                         const std::optional<AuthUserFields>& user) {
  return firstNonEmptyString({row ? row->value(key("role")) : QJsonValue(),
                              user ? user->metadata.value(key("role")) : QJsonValue()});
}

QJsonObject normalizeUserProfileRow(const std::optional<QJsonObject>& maybeRow,
                                    const std::optional<AuthUserFields>& user) {
  static const QJsonObject kNoRow;
  const QJsonObject& row = maybeRow ? *maybeRow : kNoRow;
  static const QJsonObject kNoMetadata;
  const QJsonObject& meta = user ? user->metadata : kNoMetadata;
  const auto columns = json::viewMembers(row, kProfileColumns);
  const auto column = [&columns](Column name) { return columns[std::size_t(name)].toValue(); };
  const auto text = [&column](Column name) { return stringOrNull(column(name)); };
  const auto firstText = [&column](Column first, Column second) {
    return firstNonEmptyString({column(first), column(second)});
  };

  QJsonValue id = column(Column::Id);
  if (id.isNull() || id.isUndefined()) {
    id = user ? QJsonValue(user->id) : QJsonValue(QJsonValue::Null);
  }
  QString fullName = QStringLiteral("User");
  if (auto name = stringOrNull(column(Column::FullName))) {
    fullName = *name;
  } else if (auto fallback = fallbackName(user)) {
    fullName = *fallback;
  }
  const bool openToWork = isTrue(column(Column::OpenToWork));
  const std::optional<QJsonObject> portfolio = normalizeMapValue(column(Column::Portfolio));
  const QJsonObject portfolioObject = portfolio.value_or(QJsonObject());

  // Set in key order, which spares the builder sorting them.
  json::JsonObjectBuilder profile;
  profile.set(key("about"), text(Column::About));
  profile.set(key("actively_hiring"), isTrue(column(Column::ActivelyHiring)));
  profile.set(key("availability"), text(Column::Availability));
  profile.set(key("avatar_url"),
              firstNonEmptyString({column(Column::AvatarUrl), meta.value(key("avatar_url"))}));
  profile.set(key("birth_cert_url"), text(Column::BirthCertUrl));
  profile.set(key("city"), text(Column::City));
  profile.set(key("company_industry"), firstText(Column::CompanyIndustry, Column::Industry));
  profile.set(key("company_type"), text(Column::CompanyType));
  profile.set(key("company_website"), firstText(Column::CompanyWebsite, Column::Website));
  profile.set(key("contact_person"), toJson(normalizeMapValue(column(Column::ContactPerson))));
  profile.set(key("country"), text(Column::Country));
  profile.set(key("created_at"), text(Column::CreatedAt));
  profile.set(key("criminal_record_url"),
              firstText(Column::CriminalRecordUrl, Column::CriminalRecordDocUrl));
  profile.set(key("cv_url"), text(Column::CvUrl));
  profile.set(key("description"), text(Column::Description));
  profile.set(key("documents"), toJson(normalizeMapValue(column(Column::Documents))));
  profile.set(key("driving_licenses"), normalizeStringList(column(Column::DrivingLicense)));
  profile.set(key("email"),
              firstNonEmptyString({column(Column::Email), user ? user->email : QJsonValue()}));
  profile.set(key("employment_type"), normalizeStringList(column(Column::EmploymentType)));
  profile.set(key("expected_salary"),
              toJson(normalizeExpectedSalary(column(Column::SalaryExpectation))));
  profile.set(key("experience_level"), text(Column::ExperienceLevel));
  profile.set(key("flexibility"), normalizeStringList(column(Column::Flexibility)));
  profile.set(key("full_name"), fullName);
  profile.set(key("gender"), text(Column::Gender));
  profile.set(key("id"), id);
  profile.set(key("id_card_url"), text(Column::IdCardUrl));
  profile.set(key("industry"), firstText(Column::Industry, Column::CompanyIndustry));
  profile.set(key("is_open_to_work"), openToWork);
  profile.set(key("languages"), normalizeStringList(column(Column::Languages)));
  profile.set(key("location_pref"), text(Column::LocationPref));
  profile.set(key("open_to_work"), openToWork);
  profile.set(key("passport_url"), text(Column::PassportUrl));
  profile.set(key("phone"), text(Column::Phone));
  profile.set(key("portfolio"), toJson(portfolio));
  profile.set(key("portfolio_desc"), stringOrNull(portfolioObject.value(key("about"))));
  profile.set(key("portfolio_headline"),
              stringOrNull(portfolioObject.value(key("headline"))));
  profile.set(key("portfolio_items"), normalizeDynamicList(portfolioObject.value(key("projects"))));
  profile.set(key("portfolio_links"), normalizeStringList(portfolioObject.value(key("links"))));
  profile.set(key("profession"), text(Column::Profession));
  profile.set(key("qualities"), normalizeStringList(column(Column::PersonalQualities)));
  profile.set(key("registration_doc_url"),
              firstText(Column::RegistrationDocUrl, Column::CompanyRegDocUrl));
  profile.set(key("role"), normalizeUserRole(maybeRow, user));
  profile.set(key("school_diploma_url"), text(Column::SchoolDiplomaUrl));
  profile.set(key("skills"), text(Column::Skills));
  profile.set(key("updated_at"), text(Column::UpdatedAt));
  profile.set(key("website"), firstText(Column::Website, Column::CompanyWebsite));
  profile.set(key("work_auth_status"), text(Column::WorkAuthStatus));
  return profile.build();
}

QJsonObject buildPublicUserUpsertPayload(const AuthUserFields& user) {
  QJsonObject payload;
  payload.insert(key("id"), user.id);
  payload.insert(key("email"), user.email);
  payload.insert(key("full_name"), fallbackName(user).value_or(QStringLiteral("User")));
  payload.insert(key("avatar_url"), toJson(stringOrNull(user.metadata.value(key("avatar_url")))));
  payload.insert(key("role"), toJson(stringOrNull(user.metadata.value(key("role")))));
  payload.insert(key("updated_at"), currentUtcTimestamp());
  return payload;
}

QJsonObject buildUserProfileUpdatePayload(const UserProfileUpdate& fields) {
  QJsonObject payload;
  payload.insert(key("updated_at"), currentUtcTimestamp());
  for (const UpdateColumn& column : kUpdateColumns) {
    const UpdateArg& argument = fields.*column.field;
    if (argument.isSet()) {
      payload.insert(key(column.column), applyRule(column.rule, argument.value()));
    }
  }
  return payload;
}

std::optional<QString> normalizeAvatarUrl(const QString& address, const QString& updatedAt) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) {
    return std::nullopt;
  }
  QUrl url(trimmed);
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
    return std::nullopt;
  }
  const QString versionText = updatedAt.trimmed();
  if (versionText.isEmpty()) {
    return url.toString(QUrl::FullyEncoded);
  }
  const std::optional<qint64> millis = parseIsoTimestampMillis(versionText);
  const QString version = millis ? QString::number(*millis) : versionText;

  // Rewrite the encoded query item by item, so every other parameter keeps its exact form.
  const QString versionItem =
      QStringLiteral("v=") + QString::fromLatin1(QUrl::toPercentEncoding(version));
  QStringList items;
  bool versionWritten = false;
  const QString encodedQuery = url.query(QUrl::FullyEncoded);
  for (const QString& item : encodedQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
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
  url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
  return url.toString(QUrl::FullyEncoded);
}

std::optional<CachedImageSource> avatarImageProviderForProfile(const QString& address,
                                                               const QString& updatedAt) {
  const std::optional<QString> url = normalizeAvatarUrl(address, updatedAt);
  if (!url) {
    return std::nullopt;
  }
  return CachedImageSource{QUrl(*url, QUrl::StrictMode), *url, &AppImageCacheManager::instance()};
}

std::optional<QString> avatarLabelFromName(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) {
    return std::nullopt;
  }
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
  const qsizetype end = graphemes.toNextBoundary();
  return trimmed.left(end > 0 ? end : trimmed.size()).toUpper();
}

}  // namespace talvine
