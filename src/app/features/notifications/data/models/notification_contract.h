#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The contract of `notifications` rows: how a row's kind, actor, title, body and in-app target are
// read, the normalised row every list shows, the desktop notification's title, and the grouping
// of one sender's messages and applications in the notification list. Pure functions over row
// maps; a missing or malformed value falls back as described, nothing fails.
namespace talvine {

// The kinds of notification the app tells apart; every other type is a general one.
enum class NotificationKind { message, application, status, verification, job, general };

// The row's type, trimmed and lower-cased; "general" when absent or blank.
QString normalizeNotificationType(const QJsonObject& row);
// The kind of a normalised type.
NotificationKind notificationKindOf(const QString& normalizedType);
// Whether the row is a message notification ("message_received" or "message").
bool isMessageNotification(const QJsonObject& row);

// A copy of the row with its display values (display_title, display_body and the display_actor_*
// keys), its normalised type and its payload as a map. The actor's normalised public profile, when
// given, supplies the name, picture and version unless the row carries its own display_actor_*
// values. Normalising a normalised row again gives the same display values.
QJsonObject normalizeNotificationRow(const QJsonObject& row,
                                     const std::optional<QJsonObject>& actorProfile = std::nullopt);

// The id of the user the row is from, by kind (from_user first, then a payload id), trimmed; the
// display_actor_id column is not consulted.
std::optional<QString> notificationActorId(const QJsonObject& row);

// The in-app location the row leads to on the worker or company side, or none.
std::optional<QString> notificationTargetLocation(const QJsonObject& row, bool isCompanySide);

// The title of the desktop notification raised for the row.
QString notificationLocalPushTitle(const QJsonObject& row);

// The display rows of the list: rows in the given order, a sender's messages (and a worker's
// applications) of one type merged into one row at the place of the first, carrying the group's
// key, member ids, counts and members.
QList<QJsonObject> groupNotificationsForDisplay(const QList<QJsonObject>& rows);

// The display row's group_key, trimmed, when it is non-empty text.
std::optional<QString> notificationGroupKey(const QJsonObject& displayRow);

// The display row's member count as text when it is above 1, else "".
QString notificationCountLabel(const QJsonObject& displayRow);

}  // namespace talvine
