#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The message list of an open conversation: rows of `messages` unique by the text of their id,
// sorted oldest first by the text of created_at, ties by the text of id (code-unit order; an
// absent value counts as "").
namespace talvine {

// The id of a message row as text; "" when it has none.
QString chatMessageId(const QJsonObject& row);

// The present rows, then the new ones, merged by id: a later row's fields overlay the entry
// so far (fields it lacks survive); rows without an id are dropped; the result is sorted.
QList<QJsonObject> mergeChatMessages(const QList<QJsonObject>& present, const QList<QJsonObject>& rows);

// Whether row a comes before row b in the list's order.
bool chatMessageSortsBefore(const QJsonObject& a, const QJsonObject& b);

// Sorts the rows oldest first (stable for equal keys).
void sortChatMessages(QList<QJsonObject>& rows);

}  // namespace talvine
