#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstddef>

namespace talvine {

// One optional argument of a partial update: not set (the default: nothing is written), null
// (written with the rule's value for null) or a value of any JSON kind (written through its
// rule).
class UpdateArg {
public:
    UpdateArg() = default;
    UpdateArg(std::nullptr_t) : set_(true) {}
    UpdateArg(const QJsonValue& value) : set_(true), value_(value) {}
    UpdateArg(const QString& text) : set_(true), value_(text) {}
    UpdateArg(const char* text) : set_(true), value_(QString::fromUtf8(text)) {}
    UpdateArg(int number) : set_(true), value_(number) {}
    UpdateArg(qint64 number) : set_(true), value_(number) {}
    UpdateArg(double number) : set_(true), value_(number) {}
    UpdateArg(bool flag) : set_(true), value_(flag) {}
    UpdateArg(const QStringList& texts) : set_(true), value_(QJsonArray::fromStringList(texts)) {}
    UpdateArg(const QJsonArray& list) : set_(true), value_(list) {}
    UpdateArg(const QJsonObject& map) : set_(true), value_(map) {}

    bool isSet() const { return set_; }
    // The passed value; JSON null when passed as null or not set.
    const QJsonValue& value() const { return value_; }

private:
    bool set_ = false;
    QJsonValue value_ = QJsonValue::Null;
};

}  // namespace talvine
