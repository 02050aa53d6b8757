/*
 * Implements the readers that turn loosely typed backend cells into typed values: text, lists,
 * maps, salaries, reals and the text forms used to compare ids. The list and map rules parse JSON
 * held in text through decodeJsonValue, and the salary and text-form rules both reduce numbers
 * through integerOf, so they agree on which numbers are integral. Each reader gives nullopt or an
 * empty list instead of failing.
 */
#include "shared/models/row_value_rules.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvine::rowrules {

namespace {

// Turns the text into UTF-8 bytes so it goes through the same wrapping parser as raw replies.
std::optional<QJsonValue> decodeJsonText(const QString& text)
{
    return decodeJsonValue(text.toUtf8());
}

// 2^63 as a double: the first value that no longer fits a qint64.
constexpr double kInt64Limit = 9223372036854775808.0;

// Truncates towards zero, so 3.7 gives 3 and -2.5 gives -2; NaN, infinities and values at or
// beyond 2^63 in size give nothing.
std::optional<qint64> truncateToInteger(double number)
{
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    const double truncated = std::trunc(number);
    // The lower bound is inclusive because -2^63 is itself a qint64, while 2^63 is one past the
    // largest.
    if (truncated >= kInt64Limit || truncated < -kInt64Limit) {
        return std::nullopt;
    }
    return static_cast<qint64>(truncated);
}

// A JSON number as an integer: exact when it is one (large integers keep every digit), else
// truncated towards zero; nothing when it does not fit.
std::optional<qint64> integerOf(const QJsonValue& number)
{
    // qint64's minimum marks "not an exact integer". A value that is exactly that minimum
    // therefore takes the double path, which still returns it unchanged.
    constexpr qint64 kNotIntegral = std::numeric_limits<qint64>::min();
    if (const qint64 exact = number.toInteger(kNotIntegral); exact != kNotIntegral) {
        return exact;
    }
    return truncateToInteger(number.toDouble());
}

}  // namespace

std::optional<QJsonValue> decodeJsonValue(const QByteArray& json, QJsonParseError* error)
{
    // Qt's document parser takes only objects and arrays at the top level, so the value is parsed
    // as the single element of a list.
    QByteArray wrapped;
    wrapped.reserve(json.size() + 2);
    wrapped.append('[').append(json).append(']');
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &parseError);
    // "1,2" parses as a two-element list and "" as an empty one; both are rejected as
    // GarbageAtEnd.
    bool single = parseError.error == QJsonParseError::NoError && document.array().size() == 1;
    if (!single && parseError.error == QJsonParseError::NoError) {
        // More than one value (or none): not one JSON text.
        parseError.error = QJsonParseError::GarbageAtEnd;
    }
    if (error) {
        *error = parseError;
        // Moves the offset back by one to undo the leading '[', so it points into the caller's own
        // text; clamped at zero.
        error->offset = std::max(0, parseError.offset - 1);
    }
    if (!single) {
        return std::nullopt;
    }
    return document.array().first();
}

std::optional<QString> stringOrNull(const QJsonValue& value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> firstNonEmptyString(std::initializer_list<QJsonValue> values)
{
    for (const QJsonValue& value : values) {
        if (auto text = stringOrNull(value)) {
            return text;
        }
    }
    return std::nullopt;
}

std::optional<QString> emailPrefix(const QJsonValue& email)
{
    if (!email.isString()) {
        return std::nullopt;
    }
    const QString address = email.toString();
    if (address.isEmpty()) {
        return std::nullopt;
    }
    // indexOf gives -1 when there is no at sign, and left(-1) keeps the whole string. So "bob"
    // gives "bob", while " @x" trims to empty and gives nothing.
    const QString prefix = address.left(address.indexOf(QLatin1Char('@'))).trimmed();
    if (prefix.isEmpty()) {
        return std::nullopt;
    }
    return prefix;
}

QJsonArray normalizeDynamicList(const QJsonValue& value)
{
    if (value.isArray()) {
        return value.toArray();
    }
    if (!value.isString()) {
        return {};
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        return {};
    }
    // Text that parses as JSON but not as a list, such as 5 or a quoted string, gives an empty
    // list and is not split at commas.
    if (const auto decoded = decodeJsonText(text)) {
        return decoded->isArray() ? decoded->toArray() : QJsonArray{};
    }
    // Non-JSON text such as "a, b,,c" becomes the list a, b, c.
    QJsonArray parts;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty()) {
            parts.append(trimmed);
        }
    }
    return parts;
}

QJsonArray normalizeStringList(const QJsonValue& value)
{
    QJsonArray texts;
    for (const QJsonValue& element : normalizeDynamicList(value)) {
        if (auto text = stringOrNull(element)) {
            texts.append(*text);
        }
    }
    return texts;
}

std::optional<QJsonObject> normalizeMapValue(const QJsonValue& value)
{
    if (value.isObject()) {
        return value.toObject();
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const auto decoded = decodeJsonText(text);
    if (!decoded || !decoded->isObject()) {
        return std::nullopt;
    }
    return decoded->toObject();
}

std::optional<qint64> normalizeExpectedSalary(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return integerOf(value);
    case QJsonValue::Object:
        // A nested map recurses through its own amount member; a map without one reads an
        // undefined value and gives nothing.
        return normalizeExpectedSalary(value.toObject().value(QLatin1String("amount")));
    case QJsonValue::String: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            return std::nullopt;
        }
        bool ok = false;
        // Only a plain decimal integer parses, so " 5000 " gives 5000 but "5000.5" gives nothing.
        // A JSON number 5000.5, by contrast, truncates to 5000.
        const qint64 parsed = text.toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> readDouble(const QJsonValue& value)
{
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    return readDoubleText(value.toString());
}

std::optional<double> readDoubleText(QAnyStringView text)
{
    bool ok = false;
    const double parsed = text.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(parsed) : std::nullopt;
}

std::optional<QString> textForm(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // The round-trip check keeps truncated values out. 5.0 prints as "5", while 2.5 (truncated
        // to 2, which differs) and numbers outside qint64 take the shortest real form, such as
        // "2.5".
        if (const auto integral = integerOf(value); integral && double(*integral) == number) {
            return QString::number(*integral);
        }
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return std::nullopt;
    }
}

// Each overload maps nullopt to JSON null and a present value to the matching JSON kind.
QJsonValue toJson(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue toJson(const std::optional<qint64>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue toJson(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue toJson(const std::optional<QJsonObject>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

}  // namespace talvine::rowrules
