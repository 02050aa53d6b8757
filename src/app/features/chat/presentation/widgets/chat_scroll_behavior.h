#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// What the message list of an open conversation decides from its rows: which message is the
// newest, how many incoming ones arrived, and the label of the jump-to-latest pill.
namespace talvine {

// The key that identifies the newest message: the row's id, created_at, sender_id and content,
// each as text ("null" when missing), joined by "|".
QString chatMessageKey(const QJsonObject& row);

// How many rows of `next`, from the length of `previous` to its end, have a sender that is
// present and not `ownId`; 0 when `next` is not longer.
int countNewIncomingMessages(const QString& ownId, const QList<QJsonObject>& next, const QList<QJsonObject>& previous);

// "Jump to latest" below 1, "1 new message", else "<count> new messages".
QString chatJumpToLatestLabel(int count);

}  // namespace talvine
