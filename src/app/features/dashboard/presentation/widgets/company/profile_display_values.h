#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// How the company's applicant and worker screens show a profile's free-form values.
namespace talvine::profiledisplay {

// The profile's text under `key` (trimmed), or "-" when it holds none.
QString textOrDash(const QJsonObject& profile, const char* key);

// A list's items as trimmed texts; any other value's text form split at every run of commas,
// semicolons, new lines and bars. Empty items are dropped; an empty text or "-" gives none.
QStringList splitDisplayValues(const QJsonValue& value);

// The values that are text, trimmed, non-empty, joined with " • "; empty when none is left.
QString joinNonEmpty(const QList<QJsonValue>& values);

// A salary: a whole number without decimals, another number with two; other values as their
// trimmed text form; "-" for none.
QString salaryLabel(const QJsonValue& value);

// An ISO date and time in local time as "2024-03-05 09:04"; text that is not one as it came;
// "-" for none.
QString formatTimestamp(const QString& text);

}  // namespace talvine::profiledisplay
