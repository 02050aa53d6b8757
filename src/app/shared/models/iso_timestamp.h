#pragma once

// Reading the time values that the backend writes as ISO-8601 text.
//
//   if (const std::optional<QDateTime> at = parseIsoTimestamp(row.value("created_at").toString()))
//       label = at->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
//   const std::optional<qint64> version = parseIsoTimestampMillis(profile.updatedAt);

#include <QDateTime>
#include <QString>

#include <optional>

namespace talvine {

// Milliseconds since the epoch (rounded down) of an ISO-8601 date, or date and time: the date
// with or without dashes, a time with optional seconds and any number of fraction digits, after
// "T" or a space, then an optional "Z" or numeric offset. A time without an offset is UTC.
// Nothing when the text is not such a value or names no real date or time.
std::optional<qint64> parseIsoTimestampMillis(const QString& text);

// The same instant as a UTC date and time.
std::optional<QDateTime> parseIsoTimestamp(const QString& text);

}  // namespace talvine
