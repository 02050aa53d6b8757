#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace talvine::testing {

// One JSON object in both forms Qt stores its texts in: as the JSON parser builds it (plain
// ASCII or UTF-8) and member by member through insert (plain ASCII or UTF-16).
inline QList<QJsonObject> storedForms(const QByteArray& json) {
  const QJsonObject parsed = QJsonDocument::fromJson(json).object();
  QJsonObject inserted;
  for (auto it = parsed.begin(); it != parsed.end(); ++it) {
    inserted.insert(it.key(), it.value());
  }
  return {parsed, inserted};
}

}  // namespace talvine::testing
