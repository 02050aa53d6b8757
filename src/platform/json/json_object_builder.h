#pragma once

#include <QAnyStringView>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QVarLengthArray>

#include <optional>
#include <variant>

namespace talvine::json {

// Builds a JSON object from a base object and a set of members in one pass, the way the JSON
// parser builds one: a single container and byte block, the base's members copied in key order
// and the new ones merged in. QJsonObject::insert instead builds a temporary key and value per
// call and moves the members behind each new key, which dominates when many rows each get a
// handful of columns.
//
// Keys are plain ASCII (column names). A member set twice keeps its last value; a member whose
// key the base already has replaces the base's value; an undefined value removes the key. The
// result compares equal to, and behaves exactly like, the object that inserting the same
// members one by one would give.
class JsonObjectBuilder {
 public:
  JsonObjectBuilder() = default;
  explicit JsonObjectBuilder(const QJsonObject& base) : base_(base) {}

  JsonObjectBuilder& set(QLatin1StringView key, const QJsonValue& value);
  JsonObjectBuilder& set(QLatin1StringView key, const QString& text);
  JsonObjectBuilder& set(QLatin1StringView key, const char* text) = delete;
  JsonObjectBuilder& set(QLatin1StringView key, double number);
  JsonObjectBuilder& set(QLatin1StringView key, bool flag);
  // A text member, or JSON null when there is none.
  JsonObjectBuilder& set(QLatin1StringView key, const std::optional<QString>& text);
  // A number member, or JSON null when there is none.
  JsonObjectBuilder& set(QLatin1StringView key, const std::optional<double>& number);
  JsonObjectBuilder& setNull(QLatin1StringView key);
  // A text member from characters stored elsewhere (a view of another object's text, say): they
  // are copied when the object is built, so they must live until then.
  JsonObjectBuilder& setText(QLatin1StringView key, QAnyStringView text);

  QJsonObject build() const;

 private:
  // Texts, numbers and flags are written straight into the object; only other values go
  // through a QJsonValue.
  using Value = std::variant<std::nullptr_t, bool, double, QString, QAnyStringView, QJsonValue>;
  struct Member {
    QLatin1StringView key;
    Value value;
  };

  QJsonObject base_;
  // Room for a whole profile row without a heap block.
  QVarLengthArray<Member, 48> members_;
};

}  // namespace talvine::json
