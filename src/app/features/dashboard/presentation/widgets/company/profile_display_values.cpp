/*
 * Turns free-form JSON profile values into display text through the rowrules helpers, using "-"
 * wherever a value holds nothing to show. Lists are split per item or per separator, numbers are
 * printed as integers when whole, and ISO timestamps are shown in local time.
 */
#include "features/dashboard/presentation/widgets/company/profile_display_values.h"

#include "shared/models/iso_timestamp.h"
#include "shared/models/row_value_rules.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace talvine::profiledisplay {

namespace {

QString trimmedTextForm(const QJsonValue& value)
{
    // A value with no text form gives an empty string, which the callers treat as none.
    return rowrules::textForm(value).value_or(QString()).trimmed();
}

}  // namespace

QString textOrDash(const QJsonObject& profile, const char* key)
{
    // rowrules::stringOrNull decides what counts as text; anything it rejects shows as "-".
    return rowrules::stringOrNull(profile.value(QLatin1String(key))).value_or(QStringLiteral("-"));
}

QStringList splitDisplayValues(const QJsonValue& value)
{
    QStringList items;
    // Array items are taken whole and never split further, so an item "a, b" stays one entry.
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray()) {
            const QString text = trimmedTextForm(item);
            if (!text.isEmpty())
                items.append(text);
        }
        return items;
    }
    const QString text = trimmedTextForm(value);
    // A lone "-" counts as no value, so a dash stored as text yields no items.
    if (text.isEmpty() || text == QLatin1String("-"))
        return items;
    // The pattern is built once; a run of separators acts as one, so "Go, Rust;;\nC" gives Go,
    // Rust and C.
    static const QRegularExpression separators(QStringLiteral("[,;\\n|]+"));
    for (const QString& part : text.split(separators)) {
        const QString item = part.trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

QString joinNonEmpty(const QList<QJsonValue>& values)
{
    QStringList parts;
    for (const QJsonValue& value : values) {
        if (const std::optional<QString> text = rowrules::stringOrNull(value))
            parts.append(*text);
    }
    return parts.join(QStringLiteral(" • "));
}

QString salaryLabel(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("-");
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers under 9e15 in magnitude print without decimals, so 72000.0 gives "72000";
        // the bound keeps the cast to qint64 exact. Other numbers, including NaN and infinities,
        // fall through to two decimals, so 1234.5 gives "1234.50".
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number, 'f', 2);
    }
    const QString text = trimmedTextForm(value);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString formatTimestamp(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("-");
    const std::optional<QDateTime> at = parseIsoTimestamp(text);
    if (!at)
        return text;
    const QDateTime local = at->toLocalTime();
    // The year is written as a plain number, followed by the zero-padded month, day, hour and
    // minute, as in "2024-03-05 09:04".
    return QString::number(local.date().year()) + local.toString(QStringLiteral("-MM-dd HH:mm"));
}

}  // namespace talvine::profiledisplay
