#pragma once

#include <QAnyStringView>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>

#include <array>
#include <cstddef>

class QCborContainerPrivate;

namespace talvine::json {

// One member of an object read where it is stored: no QJsonValue is made and no text copied
// until asked for. Valid while the object it came from lives unchanged. A member the object does
// not have reads as undefined.
class JsonMemberView {
 public:
  JsonMemberView() = default;

  QJsonValue::Type type() const;
  bool isString() const { return type() == QJsonValue::String; }
  bool isDouble() const { return type() == QJsonValue::Double; }
  // The number of a number member, 0 for anything else.
  double toDouble() const;
  // The characters of a text member as stored: Latin-1 (for plain ASCII), UTF-8 or UTF-16;
  // empty for anything else.
  QAnyStringView text() const;
  // The member as a QJsonValue (undefined when missing).
  QJsonValue toValue() const;

 private:
  friend void viewMembers(const QJsonObject&, const QLatin1StringView*, JsonMemberView*,
                          qsizetype);
  JsonMemberView(const QCborContainerPrivate* container, qsizetype index)
      : container_(container), index_(index) {}

  const QCborContainerPrivate* container_ = nullptr;
  qsizetype index_ = -1;  // of the value element
};

// Finds several members of one object in a single pass over its keys, where QJsonObject::value
// makes a binary search, with a string comparison per step, for each. `views[i]` becomes the
// member named `keys[i]`. Keys are plain ASCII, in any order.
void viewMembers(const QJsonObject& object, const QLatin1StringView* keys, JsonMemberView* views,
                 qsizetype count);

template <std::size_t N>
std::array<JsonMemberView, N> viewMembers(const QJsonObject& object,
                                          const std::array<QLatin1StringView, N>& keys) {
  std::array<JsonMemberView, N> views;
  viewMembers(object, keys.data(), views.data(), qsizetype(N));
  return views;
}

}  // namespace talvine::json
