#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>

#include <array>
#include <cstddef>

namespace talvine::json {

// Finds several members of one object in a single pass over its keys, where QJsonObject::value
// makes a binary search, with a string comparison per step, for each. `values[i]` becomes the
// member named `keys[i]`, or undefined when the object has none. Keys are plain ASCII, in any
// order.
void lookUpMembers(const QJsonObject& object, const QLatin1StringView* keys, QJsonValue* values,
                   qsizetype count);

template <std::size_t N>
std::array<QJsonValue, N> lookUpMembers(const QJsonObject& object,
                                        const std::array<QLatin1StringView, N>& keys) {
  std::array<QJsonValue, N> values;
  lookUpMembers(object, keys.data(), values.data(), qsizetype(N));
  return values;
}

}  // namespace talvine::json
