/*
 * Adapts the row value rules to screen reads: each reader takes one column's cell and turns a
 * value the rule rejects into an empty QString. The overloads taking an optional row give empty
 * when no row is present.
 */
#include "shared/models/row_reader.h"

#include "shared/models/row_value_rules.h"

namespace talvine {

QString rowText(const QJsonObject& row, QLatin1StringView column)
{
    return rowrules::stringOrNull(row.value(column)).value_or(QString());
}

QString rowText(const std::optional<QJsonObject>& row, QLatin1StringView column)
{
    return row ? rowText(*row, column) : QString();
}

QString rowTextAsIs(const QJsonObject& row, QLatin1StringView column)
{
    const QJsonValue value = row.value(column);
    // Blank text such as "  " comes back unchanged here, where rowText would give empty.
    return value.isString() ? value.toString() : QString();
}

QString rowTextForm(const QJsonObject& row, QLatin1StringView column)
{
    return rowTextForm(row.value(column));
}

QString rowTextForm(const std::optional<QJsonObject>& row, QLatin1StringView column)
{
    return row ? rowTextForm(*row, column) : QString();
}

QString rowTextForm(const QJsonValue& cell)
{
    return rowrules::textForm(cell).value_or(QString());
}

}  // namespace talvine
