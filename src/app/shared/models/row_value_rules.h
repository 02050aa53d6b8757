#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>

#include <initializer_list>
#include <optional>

// The value rules every row contract reads backend rows with. A row is a QJsonObject; a column
// that is missing or JSON null counts as absent. The rules never fail: a value of the wrong kind
// reads as absent (or as an empty list).
namespace talvine::rowrules {

// Decodes one JSON text of any kind (objects, lists and scalars alike); nothing when it is not
// valid JSON, with the parser's error in `error` when given.
std::optional<QJsonValue> decodeJsonValue(const QByteArray& json, QJsonParseError* error = nullptr);

// Text rule: text that is non-empty after trimming gives the trimmed text; anything else
// (null, numbers, booleans, lists, maps, blank text) gives nothing.
std::optional<QString> stringOrNull(const QJsonValue& value);

// The first value of the list that passes the text rule, trimmed.
std::optional<QString> firstNonEmptyString(std::initializer_list<QJsonValue> values);

// The part of an e-mail address before its first at sign, trimmed; nothing when that part is
// empty or the address is absent or empty.
std::optional<QString> emailPrefix(const QJsonValue& email);

// List rule: a list as it is; text holding a JSON list gives that list; text that is not JSON
// is split at commas (parts trimmed, empty parts dropped); anything else gives an empty list.
QJsonArray normalizeDynamicList(const QJsonValue& value);

// String-list rule: the list rule, keeping only the elements that pass the text rule, trimmed.
QJsonArray normalizeStringList(const QJsonValue& value);

// Map rule: a map as it is, or text holding a JSON object; anything else gives nothing.
std::optional<QJsonObject> normalizeMapValue(const QJsonValue& value);

// Salary rule: integers as they are, other numbers truncated towards zero, a map through its
// member "amount", text parsed as a decimal integer; anything else gives nothing.
std::optional<qint64> normalizeExpectedSalary(const QJsonValue& value);

// Number rule: a number as a real, text parsed as a real number; anything else gives nothing.
std::optional<double> readDouble(const QJsonValue& value);
// The number rule's reading of a text: trimmed, then parsed as a real number.
std::optional<double> readDoubleText(QAnyStringView text);

// The text form of a scalar value, as ids are compared: text as it is, integral numbers without
// a fraction, booleans as "true"/"false"; null (and any other kind) gives nothing.
std::optional<QString> textForm(const QJsonValue& value);

// JSON helpers for writing rule results into rows.
QJsonValue toJson(const std::optional<QString>& value);
QJsonValue toJson(const std::optional<qint64>& value);
QJsonValue toJson(const std::optional<double>& value);
QJsonValue toJson(const std::optional<QJsonObject>& value);

// The value is the JSON boolean true (the text "true" or the number 1 are not).
inline bool isTrue(const QJsonValue& value)
{
    return value.isBool() && value.toBool();
}

}  // namespace talvine::rowrules
