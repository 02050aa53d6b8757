#pragma once

// Reading one column of a backend row for display, by the row value rules: the one reader every
// screen uses instead of a private `text(row, key)`.
//
//   title->setText(rowText(job, "title"));             // trimmed text, or empty
//   const QString id = rowTextForm(job, "id");          // ids and numbers as text, or empty
//   name->setText(rowText(profile, "full_name"));       // also for an optional row
//   line->setText(rowTextAsIs(row, "display_body"));    // text as stored, untrimmed

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <optional>

namespace talvine {

// The column's text, trimmed, when it passes the text rule (non-blank text); else empty.
QString rowText(const QJsonObject& row, QLatin1StringView column);
QString rowText(const std::optional<QJsonObject>& row, QLatin1StringView column);
inline QString rowText(const QJsonObject& row, const char* column)
{
    return rowText(row, QLatin1StringView(column));
}
inline QString rowText(const std::optional<QJsonObject>& row, const char* column)
{
    return rowText(row, QLatin1StringView(column));
}

// The column's text exactly as stored (not trimmed, blank text kept) when it is text; else empty.
QString rowTextAsIs(const QJsonObject& row, QLatin1StringView column);
inline QString rowTextAsIs(const QJsonObject& row, const char* column)
{
    return rowTextAsIs(row, QLatin1StringView(column));
}

// The text form of the column's scalar, as ids are compared (text as it is, integral numbers
// without a fraction, booleans); else empty.
QString rowTextForm(const QJsonObject& row, QLatin1StringView column);
QString rowTextForm(const std::optional<QJsonObject>& row, QLatin1StringView column);
inline QString rowTextForm(const QJsonObject& row, const char* column)
{
    return rowTextForm(row, QLatin1StringView(column));
}
inline QString rowTextForm(const std::optional<QJsonObject>& row, const char* column)
{
    return rowTextForm(row, QLatin1StringView(column));
}
// The text form of a cell already taken from its row (a value handed on alone).
QString rowTextForm(const QJsonValue& cell);

}  // namespace talvine
