/*
 * Turns the worker's stored profile values into field text and the typed salary back into a
 * number. The readers format JSON for display and for the form. parseSalaryInput checks the salary
 * text before a save.
 */
#include "features/settings/presentation/widgets/settings_worker_role_fields.h"

#include "shared/models/row_value_rules.h"

#include <QJsonArray>
#include <QStringList>

#include <limits>

namespace talvine::worker_fields {

QString readSalaryAmount(const QJsonValue& value)
{
    if (!value.isDouble())
        return {};
    // toInteger falls back to the truncated double when the value is not a whole number, e.g.
    // 2500.7 gives "2500".
    return QString::number(value.toInteger(qint64(value.toDouble())));
}

QString joinValues(const QJsonValue& value)
{
    if (value.isArray()) {
        QStringList items;
        for (const QJsonValue& item : value.toArray()) {
            const QString text = rowrules::textForm(item).value_or(QString()).trimmed();
            if (!text.isEmpty())
                items.append(text);
        }
        return items.join(QStringLiteral(", "));
    }
    return rowrules::textForm(value).value_or(QString());
}

QString fallbackLabel(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

SalaryInput parseSalaryInput(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    qint64 amount = 0;
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {std::nullopt, false};
        const int digit = c.unicode() - '0';
        // The check comes before the multiplication so amount * 10 + digit cannot overflow; e.g.
        // 9223372036854775808 is refused, while 9223372036854775807 is accepted.
        if (amount > (std::numeric_limits<qint64>::max() - digit) / 10)
            return {std::nullopt, false};
        amount = amount * 10 + digit;
    }
    return {amount, true};
}

}  // namespace talvine::worker_fields
