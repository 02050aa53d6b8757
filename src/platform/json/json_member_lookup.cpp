/*
 * Resolves all keys to views in one pass through viewMembers, then turns each into a QJsonValue;
 * up to 16 keys need no heap buffer.
 */
#include "json/json_member_lookup.h"

#include "json/json_member_view.h"

#include <QVarLengthArray>

namespace talvine::json {

void lookUpMembers(const QJsonObject& object, const QLatin1StringView* keys, QJsonValue* values,
                   qsizetype count) {
  QVarLengthArray<JsonMemberView, 16> views(count);
  viewMembers(object, keys, views.data(), count);
  for (qsizetype i = 0; i < count; ++i) {
    values[i] = views[i].toValue();
  }
}

}  // namespace talvine::json
