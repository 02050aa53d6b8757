#include "json/json_member_lookup.h"

#include "json/object_layout.h"

#include <QVarLengthArray>

#include <numeric>

namespace talvine::json {

void lookUpMembers(const QJsonObject& object, const QLatin1StringView* keys, QJsonValue* values,
                   qsizetype count) {
  const QCborContainerPrivate* from = layout::containerOf(object);
  const qsizetype elements = layout::elementCount(from);

  QVarLengthArray<qsizetype, 16> order(count);
  std::iota(order.begin(), order.end(), 0);
  layout::sortByKey(order.begin(), order.end(), [keys](qsizetype i) { return keys[i]; });

  // Both the object's keys and the wanted ones in order: one walk over each.
  qsizetype next = 0;
  for (const qsizetype wanted : order) {
    int comparison = 1;
    while (next < elements &&
           (comparison = layout::compareKey(*from, from->elements.at(next), keys[wanted])) < 0) {
      next += 2;
    }
    values[wanted] = comparison == 0
                         ? QJsonPrivate::Value::fromTrustedCbor(from->valueAt(next + 1))
                         : QJsonValue(QJsonValue::Undefined);
  }
}

}  // namespace talvine::json
