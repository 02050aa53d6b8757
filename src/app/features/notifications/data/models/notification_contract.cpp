/*
 * Reads notification rows for display. The type selects a kind, and the kind decides which payload
 * member names the actor, the title, the body and the in-app location. normalizeNotificationRow
 * copies a row and adds the display_* values, the lower-cased type and the payload as a map. The
 * desktop notification title and the list grouping both start from that normalised copy.
 * groupNotificationsForDisplay keeps the input order and folds each later message or application
 * row with the same type and actor into the first row's display row, recounting the group every
 * time. Nothing throws: a missing or malformed value falls back to a fixed text or to none.
 */
#include "features/notifications/data/models/notification_contract.h"

#include "core/routes/app_location.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"

#include <QHash>
#include <QJsonArray>

namespace talvine {
namespace {

using rowrules::stringOrNull;
using rowrules::toJson;

// Column names of a notifications row, followed by the display_* keys that normalising adds and
// the grouped_* keys that grouping adds.
const QString kId = QStringLiteral("id");
const QString kType = QStringLiteral("type");
const QString kPayload = QStringLiteral("payload");
const QString kContent = QStringLiteral("content");
const QString kFromUser = QStringLiteral("from_user");
const QString kIsRead = QStringLiteral("is_read");
const QString kDisplayTitle = QStringLiteral("display_title");
const QString kDisplayBody = QStringLiteral("display_body");
const QString kDisplayActorId = QStringLiteral("display_actor_id");
const QString kDisplayActorName = QStringLiteral("display_actor_name");
const QString kDisplayActorAvatarUrl = QStringLiteral("display_actor_avatar_url");
const QString kDisplayActorUpdatedAt = QStringLiteral("display_actor_updated_at");
const QString kGroupKey = QStringLiteral("group_key");
const QString kGroupedIds = QStringLiteral("grouped_notification_ids");
const QString kGroupedCount = QStringLiteral("grouped_count");
const QString kGroupedUnreadCount = QStringLiteral("grouped_unread_count");
const QString kGroupedItems = QStringLiteral("grouped_items");
// The actor name given to a row that has no actor at all; notificationLocalPushTitle filters it
// back out.
const QString kSystem = QStringLiteral("System");

// The payload as a map; anything else (absent, text, a list) reads as an empty payload.
QJsonObject payloadOf(const QJsonObject& row)
{
    const QJsonValue payload = row.value(kPayload);
    return payload.isObject() ? payload.toObject() : QJsonObject();
}

// The id as text, or an empty string when textForm yields nothing; the grouping code treats an
// empty id as no id and leaves it out of grouped_notification_ids.
QString idTextOf(const QJsonObject& row)
{
    return rowrules::textForm(row.value(kId)).value_or(QString());
}

// Anything that isTrue does not accept counts as unread, so a row only reads as read when is_read
// is accepted as true.
bool isUnread(const QJsonObject& row)
{
    return !rowrules::isTrue(row.value(kIsRead));
}

// The payload member that names the actor when from_user is empty.
QString actorPayloadKey(NotificationKind kind)
{
    // Verification and general rows have no payload member of their own, so they break out of the
    // switch and use actor_id.
    switch (kind) {
    case NotificationKind::message:
        return QStringLiteral("sender_id");
    case NotificationKind::application:
        return QStringLiteral("worker_id");
    case NotificationKind::status:
    case NotificationKind::job:
        return QStringLiteral("company_id");
    case NotificationKind::verification:
    case NotificationKind::general:
        break;
    }
    return QStringLiteral("actor_id");
}

// from_user is tried before the kind's payload member. The display_actor_id column is never
// consulted here.
std::optional<QString> actorIdOf(NotificationKind kind, const QJsonObject& row, const QJsonObject& payload)
{
    return rowrules::firstNonEmptyString({row.value(kFromUser), payload.value(actorPayloadKey(kind))});
}

// Every kind has a fixed title except status, which uses the label that
// normalizeApplicationStatusPresentation gives the payload's status. General and unknown types end
// at "Notification".
QString titleOf(NotificationKind kind, const QJsonObject& payload)
{
    switch (kind) {
    case NotificationKind::message:
        return QStringLiteral("New message");
    case NotificationKind::application:
        return QStringLiteral("New application");
    case NotificationKind::status:
        return normalizeApplicationStatusPresentation(payload.value(QStringLiteral("status"))).label;
    case NotificationKind::verification:
        return QStringLiteral("Account update");
    case NotificationKind::job:
        return QStringLiteral("New job opportunity");
    case NotificationKind::general:
        break;
    }
    return QStringLiteral("Notification");
}

QString bodyOf(NotificationKind kind, const QJsonObject& row, const QJsonObject& payload)
{
    // A status row tries payload job_title, then payload title, then content, and ends at a fixed
    // text. Every other kind takes content as text, or an empty string when there is none.
    if (kind == NotificationKind::status) {
        return rowrules::firstNonEmptyString({payload.value(QStringLiteral("job_title")),
                                              payload.value(QStringLiteral("title")), row.value(kContent)})
            .value_or(QStringLiteral("Application status updated"));
    }
    return stringOrNull(row.value(kContent)).value_or(QString());
}

// The key that merges a row into a group: the type and the actor, for messages and applications
// with an actor.
std::optional<QString> groupableKeyOf(const QJsonObject& normalized)
{
    const QString type = normalized.value(kType).toString();
    const NotificationKind kind = notificationKindOf(type);
    if (kind != NotificationKind::message && kind != NotificationKind::application)
        return std::nullopt;
    // The actor comes only from from_user or the payload member. A display_actor_id already on the
    // row does not make it groupable.
    const std::optional<QString> actor = notificationActorId(normalized);
    if (!actor)
        return std::nullopt;
    // For example, type "message_received" with actor "u7" gives "message_received:u7". A
    // "message" row from the same sender gets a different key, so the two spellings form separate
    // groups.
    return type + QLatin1Char(':') + *actor;
}

// A display row holding just this row.
QJsonObject singleDisplayRow(const QJsonObject& normalized, const QString& groupKey)
{
    QJsonObject display = normalized;
    const QString id = idTextOf(normalized);
    // The first row of a group carries the type:actor key, and an ungroupable row carries its own
    // id. Counts start at 1, and the row is its own only item.
    display.insert(kGroupKey, groupKey);
    display.insert(kGroupedIds, id.isEmpty() ? QJsonArray() : QJsonArray{id});
    display.insert(kGroupedCount, 1);
    display.insert(kGroupedUnreadCount, isUnread(normalized) ? 1 : 0);
    display.insert(kGroupedItems, QJsonArray{normalized});
    return display;
}

void mergeIntoGroup(QJsonObject& group, const QJsonObject& normalized)
{
    const QString id = idTextOf(normalized);
    QJsonArray ids = group.value(kGroupedIds).toArray();
    // A repeated id is not listed twice, yet the row still joins the items and the counts, so
    // grouped_count can exceed the number of ids.
    if (!id.isEmpty() && !ids.contains(QJsonValue(id)))
        ids.append(id);
    QJsonArray items = group.value(kGroupedItems).toArray();
    items.append(normalized);
    // The fallbacks in toInt matter only for a group without these keys; singleDisplayRow always
    // sets them.
    const int count = group.value(kGroupedCount).toInt(1) + 1;
    const int unread = group.value(kGroupedUnreadCount).toInt(0) + (isUnread(normalized) ? 1 : 0);

    // Messages are the only other groupable kind, so every group that is not an application group
    // is worded as messages.
    const bool application = notificationKindOf(group.value(kType).toString()) == NotificationKind::application;
    QString title;
    // For example, three unread messages from one sender give unread 3 and the title "3 new
    // messages". If the first body is "Hi", the body becomes "Hi +2 more". With fewer than two
    // unread, the title stays singular however large the count.
    if (unread < 2)
        title = application ? QStringLiteral("New application") : QStringLiteral("New message");
    else
        title = QString::number(unread)
            + (application ? QStringLiteral(" new applications") : QStringLiteral(" new messages"));
    // The body always quotes the group's first member, because items keeps the order of arrival.
    const QString firstBody = stringOrNull(items.first().toObject().value(kDisplayBody)).value_or(QString());
    QString body;
    if (firstBody.isEmpty())
        body = application ? QStringLiteral("You have new applications") : QStringLiteral("You have new messages");
    else
        body = firstBody + QStringLiteral(" +") + QString::number(count - 1) + QStringLiteral(" more");

    group.insert(kGroupedIds, ids);
    group.insert(kGroupedItems, items);
    group.insert(kGroupedCount, count);
    group.insert(kGroupedUnreadCount, unread);
    // The group reads as read only when none of its members is unread.
    group.insert(kIsRead, unread == 0);
    group.insert(kDisplayTitle, title);
    group.insert(kDisplayBody, body);
}

}  // namespace

// A type that stringOrNull rejects becomes "general", which notificationKindOf maps to the general
// kind.
QString normalizeNotificationType(const QJsonObject& row)
{
    const std::optional<QString> type = stringOrNull(row.value(kType));
    return type ? type->toLower() : QStringLiteral("general");
}

NotificationKind notificationKindOf(const QString& normalizedType)
{
    // The comparison is exact and lower-case, so callers must pass a type already normalised by
    // normalizeNotificationType. Message, application and status each accept two spellings.
    if (normalizedType == QLatin1String("message_received") || normalizedType == QLatin1String("message"))
        return NotificationKind::message;
    if (normalizedType == QLatin1String("application_created") || normalizedType == QLatin1String("application"))
        return NotificationKind::application;
    if (normalizedType == QLatin1String("application_status_changed")
        || normalizedType == QLatin1String("status_update"))
        return NotificationKind::status;
    if (normalizedType == QLatin1String("verification_status_changed"))
        return NotificationKind::verification;
    if (normalizedType == QLatin1String("job_published"))
        return NotificationKind::job;
    return NotificationKind::general;
}

bool isMessageNotification(const QJsonObject& row)
{
    return notificationKindOf(normalizeNotificationType(row)) == NotificationKind::message;
}

QJsonObject normalizeNotificationRow(const QJsonObject& row, const std::optional<QJsonObject>& actorProfile)
{
    const QString type = normalizeNotificationType(row);
    const NotificationKind kind = notificationKindOf(type);
    const QJsonObject payload = payloadOf(row);
    const QJsonObject profile = actorProfile.value_or(QJsonObject());

    // A display_actor_id already on the row wins, so normalising a normalised row keeps its actor.
    // Otherwise the actor comes from from_user or the kind's payload member.
    std::optional<QString> actorId = stringOrNull(row.value(kDisplayActorId));
    if (!actorId)
        actorId = actorIdOf(kind, row, payload);
    // The name is taken from the row's own display name, then the profile's full_name, then the
    // payload's actor_name. When none is present, it is "User" if an actor id is known and
    // "System" if not.
    const QString actorName
        = rowrules::firstNonEmptyString({row.value(kDisplayActorName), profile.value(QStringLiteral("full_name")),
                                         payload.value(QStringLiteral("actor_name"))})
              .value_or(actorId ? QStringLiteral("User") : kSystem);
    const std::optional<QString> avatarUrl
        = rowrules::firstNonEmptyString({row.value(kDisplayActorAvatarUrl), profile.value(QStringLiteral("avatar_url")),
                                         payload.value(QStringLiteral("actor_avatar_url"))});
    const std::optional<QString> updatedAt
        = rowrules::firstNonEmptyString({row.value(kDisplayActorUpdatedAt), profile.value(QStringLiteral("updated_at")),
                                         payload.value(QStringLiteral("actor_updated_at"))});

    // Starting from a copy keeps every original column. The inserts then overwrite type and
    // payload with their normalised forms, so a text or list payload becomes an empty map.
    QJsonObject normalized = row;
    normalized.insert(kDisplayTitle, titleOf(kind, payload));
    normalized.insert(kDisplayBody, bodyOf(kind, row, payload));
    normalized.insert(kDisplayActorId, toJson(actorId));
    normalized.insert(kDisplayActorName, actorName);
    normalized.insert(kDisplayActorAvatarUrl, toJson(avatarUrl));
    normalized.insert(kDisplayActorUpdatedAt, toJson(updatedAt));
    normalized.insert(kType, type);
    normalized.insert(kPayload, payload);
    return normalized;
}

std::optional<QString> notificationActorId(const QJsonObject& row)
{
    return actorIdOf(notificationKindOf(normalizeNotificationType(row)), row, payloadOf(row));
}

std::optional<QString> notificationTargetLocation(const QJsonObject& row, bool isCompanySide)
{
    // Only the type, the payload and from_user decide, which normalising leaves as they read.
    const QJsonObject payload = payloadOf(row);
    switch (notificationKindOf(normalizeNotificationType(row))) {
    case NotificationKind::message: {
        // Unlike actorIdOf, this checks the payload's sender_id before from_user.
        const std::optional<QString> sender
            = rowrules::firstNonEmptyString({payload.value(QStringLiteral("sender_id")), row.value(kFromUser)});
        if (sender)
            return conversationLocation(*sender, QStringLiteral("Chat"));
        // Without a sender, the side of the app decides which chat list to open.
        return isCompanySide ? QStringLiteral("/company/chat") : QStringLiteral("/worker/chat");
    }
    case NotificationKind::application: {
        const std::optional<QString> application = stringOrNull(payload.value(QStringLiteral("application_id")));
        // The applicants route is always on the company side; without an application_id the row
        // leads to the talent page.
        if (application)
            return buildAppLocation({QStringLiteral("company"), QStringLiteral("applicants"), *application});
        return QStringLiteral("/company/talent");
    }
    case NotificationKind::status:
        return QStringLiteral("/worker/applications");
    case NotificationKind::verification:
        return isCompanySide ? QStringLiteral("/company/profile") : QStringLiteral("/worker/profile");
    case NotificationKind::job:
        return QStringLiteral("/worker/jobs");
    case NotificationKind::general:
        break;
    }
    return std::nullopt;
}

QString notificationLocalPushTitle(const QJsonObject& row)
{
    const QJsonObject normalized = normalizeNotificationRow(row);
    std::optional<QString> name = stringOrNull(normalized.value(kDisplayActorName));
    // "System" is only the fallback name, so it is dropped and the title reads without "from".
    if (name == kSystem)
        name.reset();
    switch (notificationKindOf(normalized.value(kType).toString())) {
    case NotificationKind::message:
        return name ? QStringLiteral("New message from ") + *name : QStringLiteral("New message");
    case NotificationKind::application:
        return name ? QStringLiteral("New application from ") + *name : QStringLiteral("New application");
    default:
        break;
    }
    // Other kinds show the display title that normalising gave them; for example, a status row
    // shows its status label.
    const QJsonValue title = normalized.value(kDisplayTitle);
    return title.isString() ? title.toString() : QStringLiteral("Notification");
}

QList<QJsonObject> groupNotificationsForDisplay(const QList<QJsonObject>& rows)
{
    QList<QJsonObject> display;
    display.reserve(rows.size());
    // Maps a group key to the index of its display row, so later members merge in place and the
    // list keeps the order of first appearance.
    QHash<QString, qsizetype> positions;
    for (const QJsonObject& row : rows) {
        const QJsonObject normalized = normalizeNotificationRow(row);
        const std::optional<QString> key = groupableKeyOf(normalized);
        if (!key) {
            // An ungroupable row is keyed by its own id, which may be empty.
            display.append(singleDisplayRow(normalized, idTextOf(normalized)));
            continue;
        }
        const auto seen = positions.constFind(*key);
        if (seen == positions.constEnd()) {
            positions.insert(*key, display.size());
            display.append(singleDisplayRow(normalized, *key));
            continue;
        }
        mergeIntoGroup(display[*seen], normalized);
    }
    return display;
}

std::optional<QString> notificationGroupKey(const QJsonObject& displayRow)
{
    return stringOrNull(displayRow.value(kGroupKey));
}

QString notificationCountLabel(const QJsonObject& displayRow)
{
    // A missing count reads as 1. Only counts above 1 give a label; for example, 3 gives "3".
    const int count = displayRow.value(kGroupedCount).toInt(1);
    return count > 1 ? QString::number(count) : QString();
}

}  // namespace talvine
