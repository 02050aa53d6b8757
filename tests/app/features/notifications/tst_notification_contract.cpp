// The notification row contract over every notification type: titles, bodies, actors, targets,
// desktop titles, the display actor, and the grouping of one sender's rows.
#include "core/routes/app_location.h"
#include "features/notifications/data/models/notification_contract.h"
#include "shared/models/row_value_rules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace talvine;

namespace {

// Decodes a table literal through the same JSON rule the app uses; anything that fails to decode
// or is not an object stops the whole run with qFatal, so a typo in a table cannot turn into an
// empty row that passes by accident.
QJsonObject object(const char* literal)
{
    const auto value = rowrules::decodeJsonValue(QByteArray(literal));
    if (!value || !value->isObject())
        qFatal("bad JSON literal in a test table: %s", literal);
    return value->toObject();
}

// Same as object() for a list literal. Each element goes through toObject, so an element that is
// not an object becomes an empty row rather than a failure.
QList<QJsonObject> objects(const char* literal)
{
    const auto value = rowrules::decodeJsonValue(QByteArray(literal));
    if (!value || !value->isArray())
        qFatal("bad JSON list in a test table: %s", literal);
    QList<QJsonObject> rows;
    for (const QJsonValue& row : value->toArray())
        rows.append(row.toObject());
    return rows;
}

// Maps an absent result to an empty text so optional results compare directly with the tables'
// string columns; an empty expectation therefore means "absent or empty" and does not tell the two
// apart.
QString textOrEmpty(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

// One display row in a line: key|count|unread|title|body|read|ids
QString describeDisplayRow(const QJsonObject& row)
{
    // QJsonValue::toString yields an empty text for numbers, so the "numeric ids as text" case
    // only passes if grouping stores its ids as strings.
    QStringList ids;
    for (const QJsonValue& id : row.value("grouped_notification_ids").toArray())
        ids.append(id.toString());
    // toInt(-1) makes a missing or non-numeric count show as -1 instead of 0, so an absent count
    // cannot pass for a zero unread count. The field order must match the column note in
    // grouping_data.
    return QStringList{row.value("group_key").toString(),
                       QString::number(row.value("grouped_count").toInt(-1)),
                       QString::number(row.value("grouped_unread_count").toInt(-1)),
                       row.value("display_title").toString(),
                       row.value("display_body").toString(),
                       rowrules::isTrue(row.value("is_read")) ? "read" : "unread",
                       ids.join(',')}
        .join('|');
}

}  // namespace

// Each _data slot builds a QtTest data table and its partner slot runs once per row, fetching the
// columns by the names declared with addColumn.
class TestNotificationContract : public QObject {
    Q_OBJECT
private slots:
    void everyType_data();
    void everyType();
    // Reuses the everyType table so every notification type is also checked for a stable second
    // normalisation.
    void normalisingTwiceKeepsTheDisplayValues_data() { everyType_data(); }
    void normalisingTwiceKeepsTheDisplayValues();
    void displayActor_data();
    void displayActor();
    void grouping_data();
    void grouping();
    void groupKeyAndCountLabel_data();
    void groupKeyAndCountLabel();
};

// Each row gives a raw notification, then the expected normalised type, display title and body,
// actor id, worker and company targets, and the desktop push title.
void TestNotificationContract::everyType_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QString>("workerTarget");
    QTest::addColumn<QString>("companyTarget");
    QTest::addColumn<QString>("desktopTitle");

    // Built with conversationLocation rather than typed out, so these cases follow the route
    // helper's own format; the expected chat name is always "Chat".
    const QString chatWithB = conversationLocation("B", "Chat");
    // The actor comes from from_user (A) while the chat target uses the payload's sender_id (B);
    // content is trimmed for the body, and the payload's actor_name feeds the desktop title.
    QTest::newRow("message_received: actor from_user, target the payload's sender")
        << object(R"({"id":"n1","type":"message_received","from_user":"A","content":"  Hi there ",
                      "payload":{"sender_id":"B","actor_name":"Ann"}})")
        << "message_received"
        << "New message"
        << "Hi there"
        << "A" << chatWithB << chatWithB << "New message from Ann";
    // The type is trimmed and lowercased, from_user is trimmed, and with no actor name anywhere
    // the desktop title falls back to "User".
    QTest::newRow("message type with capitals and blanks")
        << object(R"({"id":"n1","type":"  Message_Received ","from_user":" A ","payload":{}})") << "message_received"
        << "New message"
        << ""
        << "A" << conversationLocation("A", "Chat") << conversationLocation("A", "Chat") << "New message from User";
    QTest::newRow("message: the payload's sender without from_user")
        << object(R"({"id":"n1","type":"message","payload":{"sender_id":"B"},"content":"Yo"})") << "message"
        << "New message"
        << "Yo"
        << "B" << chatWithB << chatWithB << "New message from User";
    // With no sender at all the target drops to each role's chat list and the desktop title
    // carries no name.
    QTest::newRow("message without a sender") << object(R"({"id":"n1","type":"message","content":"?"})") << "message"
                                              << "New message"
                                              << "?"
                                              << ""
                                              << "/worker/chat"
                                              << "/company/chat"
                                              << "New message";
    // The sender inside the text payload is not used: actor and targets come out empty, while
    // everyType still requires the normalised payload to be an object.
    QTest::newRow("message whose payload is JSON text")
        << object(R"({"id":"n1","type":"message_received","payload":"{\"sender_id\":\"B\"}"})") << "message_received"
        << "New message"
        << ""
        << ""
        << "/worker/chat"
        << "/company/chat"
        << "New message";
    // The sender id is percent-encoded as one path segment: the space becomes %20 and the slash
    // %2F, so it cannot split the route.
    QTest::newRow("message whose sender needs encoding")
        << object(R"({"id":"n1","type":"message","from_user":"a b/c"})") << "message"
        << "New message"
        << ""
        << "a b/c"
        << "/chat/a%20b%2Fc?name=Chat"
        << "/chat/a%20b%2Fc?name=Chat"
        << "New message from User";
    // from_user (W) wins over the payload's worker_id (W2) for the actor. The worker target is
    // built with buildAppLocation and the company target typed out, so the case also ties the
    // helper to the literal path.
    QTest::newRow("application_created") << object(
        R"({"id":"n2","type":"application_created","from_user":"W","content":"Ann applied for Chef",
                      "payload":{"application_id":"X1","worker_id":"W2","actor_name":"Ann"}})")
                                         << "application_created"
                                         << "New application"
                                         << "Ann applied for Chef"
                                         << "W" << buildAppLocation({"company", "applicants", "X1"})
                                         << "/company/applicants/X1"
                                         << "New application from Ann";
    // Without an application id both roles go to the talent list, and the actor falls back to the
    // payload's worker_id.
    QTest::newRow("application without an application id")
        << object(R"({"id":"n2","type":"application","payload":{"worker_id":"W2"}})") << "application"
        << "New application"
        << ""
        << "W2"
        << "/company/talent"
        << "/company/talent"
        << "New application from User";
    // Slash, space and hash in the id are all encoded, so the hash cannot start a fragment.
    QTest::newRow("application id that needs encoding")
        << object(R"({"id":"n2","type":"application","payload":{"application_id":"a/b c#d"}})") << "application"
        << "New application"
        << ""
        << ""
        << "/company/applicants/a%2Fb%20c%23d"
        << "/company/applicants/a%2Fb%20c%23d"
        << "New application";
    // The status picks the title ("interviewing" gives "Interview"); the trimmed job_title wins
    // over both the payload's title and the content for the body.
    QTest::newRow("application_status_changed: interviewing")
        << object(R"({"id":"n3","type":"application_status_changed","from_user":"C","content":"Your application moved",
                      "payload":{"status":"interviewing","job_title":" Chef ","title":"T"}})")
        << "application_status_changed"
        << "Interview"
        << "Chef"
        << "C"
        << "/worker/applications"
        << "/worker/applications"
        << "Interview";
    // With no job_title the payload's title is the body, and the payload's company_id is the
    // actor.
    QTest::newRow("status_update: the payload's title") << object(
        R"({"id":"n3","type":"status_update","content":"c","payload":{"status":"offer","title":"Driver","company_id":"C2"}})")
                                                        << "status_update"
                                                        << "Offer"
                                                        << "Driver"
                                                        << "C2"
                                                        << "/worker/applications"
                                                        << "/worker/applications"
                                                        << "Offer";
    // With no title in the payload the row's content becomes the body.
    QTest::newRow("status: the content") << object(
        R"({"id":"n3","type":"status_update","content":"Moved on","payload":{"status":"rejected"}})")
                                         << "status_update"
                                         << "Rejected"
                                         << "Moved on"
                                         << ""
                                         << "/worker/applications"
                                         << "/worker/applications"
                                         << "Rejected";
    // An unknown status reads as "Applied", and with no text anywhere the body is a fixed fallback
    // sentence.
    QTest::newRow("status: no text at all, unknown status")
        << object(R"({"id":"n3","type":"application_status_changed","payload":{"status":"weird"}})")
        << "application_status_changed"
        << "Applied"
        << "Application status updated"
        << ""
        << "/worker/applications"
        << "/worker/applications"
        << "Applied";
    // Unlike the other types, the account update sends each role to its own profile page; the
    // actor comes from the payload's actor_id.
    QTest::newRow("verification_status_changed")
        << object(R"({"id":"n4","type":"verification_status_changed","content":"Verified","payload":{"actor_id":"Z"}})")
        << "verification_status_changed"
        << "Account update"
        << "Verified"
        << "Z"
        << "/worker/profile"
        << "/company/profile"
        << "Account update";
    // Job posts send both roles to the worker job list; the payload's company_id is the actor.
    QTest::newRow("job_published") << object(
        R"({"id":"n5","type":"job_published","content":"Dardania posted","payload":{"company_id":"C"}})")
                                   << "job_published"
                                   << "New job opportunity"
                                   << "Dardania posted"
                                   << "C"
                                   << "/worker/jobs"
                                   << "/worker/jobs"
                                   << "New job opportunity";
    // General rows have no target for either role.
    QTest::newRow("general") << object(R"({"id":"n6","type":"general","content":"Welcome","payload":{"actor_id":"Z"}})")
                             << "general"
                             << "Notification"
                             << "Welcome"
                             << "Z"
                             << ""
                             << ""
                             << "Notification";
    // An unknown type is kept lowercased but displayed as general; its payload sender_id neither
    // becomes the actor nor gives a target.
    QTest::newRow("another type reads as general")
        << object(R"({"id":"n6","type":"Promo","from_user":"P","payload":{"sender_id":"S"}})") << "promo"
        << "Notification"
        << ""
        << "P"
        << ""
        << ""
        << "Notification";
    // A row with no type normalises to "general".
    QTest::newRow("absent type") << object(R"({"id":"n6","content":"x"})") << "general"
                                 << "Notification"
                                 << "x"
                                 << ""
                                 << ""
                                 << ""
                                 << "Notification";
    // A blank type also reads as general, and a list payload is replaced so that the payload check
    // in everyType still holds.
    QTest::newRow("blank type and a payload list") << object(R"({"id":"n6","type":"  ","payload":[1,2]})") << "general"
                                                   << "Notification"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "Notification";
}

// Actor id and targets are read from the raw row, while the display fields come from the
// normalised row, so both paths are checked against the same expectations.
void TestNotificationContract::everyType()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, type);
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(QString, actor);
    QFETCH(QString, workerTarget);
    QFETCH(QString, companyTarget);
    QFETCH(QString, desktopTitle);

    // The optional profile argument is left out here, so every display value comes from the row
    // alone.
    const QJsonObject normalized = normalizeNotificationRow(row);
    QCOMPARE(normalized.value("type").toString(), type);
    QCOMPARE(normalized.value("display_title").toString(), title);
    QCOMPARE(normalized.value("display_body").toString(), body);
    QVERIFY(normalized.value("payload").isObject());
    QCOMPARE(textOrEmpty(notificationActorId(row)), actor);
    QCOMPARE(normalized.value("display_actor_id").toString(), actor);
    QCOMPARE(textOrEmpty(notificationTargetLocation(row, false)), workerTarget);
    QCOMPARE(textOrEmpty(notificationTargetLocation(row, true)), companyTarget);
    QCOMPARE(notificationLocalPushTitle(row), desktopTitle);
    // The other columns stay as they came.
    QCOMPARE(normalized.value("id"), row.value("id"));
    QCOMPARE(normalized.value("content"), row.value("content"));
}

// The first pass gets a profile and the second does not, so the profile's actor values only
// survive if a normalised row's own display_actor_* fields take precedence, as the displayActor
// table also requires.
void TestNotificationContract::normalisingTwiceKeepsTheDisplayValues()
{
    QFETCH(QJsonObject, row);
    const QJsonObject profile
        = object(R"({"full_name":"Profile Name","avatar_url":"https://x/p.png","updated_at":"t1"})");
    const QJsonObject once = normalizeNotificationRow(row, profile);
    const QJsonObject twice = normalizeNotificationRow(once);
    for (const char* key : {"display_title", "display_body", "display_actor_id", "display_actor_name",
                            "display_actor_avatar_url", "display_actor_updated_at", "type", "payload"})
        QCOMPARE(twice.value(key), once.value(key));
    QCOMPARE(notificationLocalPushTitle(once), notificationLocalPushTitle(twice));
}

// The cases fix the actor's order of precedence: the row's own display_actor_* fields, then the
// profile, then the payload, then the fallbacks "User" or "System".
void TestNotificationContract::displayActor_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QJsonObject>("profile");  // empty: no profile given
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("updatedAt");
    QTest::addColumn<QString>("desktopTitle");

    const QJsonObject profile
        = object(R"({"full_name":" Profile Name ","avatar_url":"https://x/p.png","updated_at":"t1"})");
    // Every source has values here, and all four display fields come from the row's own
    // display_actor_* columns, with the name trimmed.
    QTest::newRow("the row's own display actor comes first")
        << object(R"({"type":"message","from_user":"A","display_actor_id":"D","display_actor_name":" Team ",
                      "display_actor_avatar_url":"https://x/d.png","display_actor_updated_at":"t0",
                      "payload":{"actor_name":"Payload","actor_avatar_url":"https://x/y.png","actor_updated_at":"t2"}})")
        << profile << "D"
        << "Team"
        << "https://x/d.png"
        << "t0"
        << "New message from Team";
    // With no display_actor_* fields the profile's trimmed full_name, avatar and timestamp win
    // over the payload's.
    QTest::newRow("the profile before the payload") << object(R"({"type":"message","from_user":"A",
                      "payload":{"actor_name":"Payload","actor_avatar_url":"https://x/y.png","actor_updated_at":"t2"}})")
                                                    << profile << "A"
                                                    << "Profile Name"
                                                    << "https://x/p.png"
                                                    << "t1"
                                                    << "New message from Profile Name";
    // With no profile the payload's actor fields are used, and the desktop title takes the payload
    // name.
    QTest::newRow("the payload without a profile") << object(R"({"type":"application","from_user":"W",
                      "payload":{"actor_name":"Payload","actor_avatar_url":"https://x/y.png","actor_updated_at":"t2"}})")
                                                   << QJsonObject() << "W"
                                                   << "Payload"
                                                   << "https://x/y.png"
                                                   << "t2"
                                                   << "New application from Payload";
    // Blank names in the row, payload and profile are skipped; with an actor id but no name the
    // name becomes "User" and the avatar and timestamp stay absent.
    QTest::newRow("blank values fall through")
        << object(R"({"type":"message","from_user":"A","display_actor_name":"  ","payload":{"actor_name":" "}})")
        << object(R"({"full_name":"   "})") << "A"
        << "User"
        << ""
        << ""
        << "New message from User";
    // With neither actor id nor name the name is "System" and the desktop title has no "from"
    // part.
    QTest::newRow("no actor at all is the system")
        << object(R"({"type":"message","payload":{}})") << QJsonObject() << ""
        << "System"
        << ""
        << ""
        << "New message";
    // An explicit "System" name keeps the name out of the desktop title even with actor W, while
    // the avatar and timestamp still come from the profile.
    QTest::newRow("a row shown as the system has no name in its desktop title")
        << object(R"({"type":"application","from_user":"W","display_actor_name":"System"})") << profile << "W"
        << "System"
        << "https://x/p.png"
        << "t1"
        << "New application";
    // Types other than messages and applications keep their plain title whatever the actor name
    // is.
    QTest::newRow("other kinds keep their title")
        << object(R"({"type":"verification_status_changed","display_actor_name":"Talvine Team"})") << QJsonObject()
        << ""
        << "Talvine Team"
        << ""
        << ""
        << "Account update";
}

void TestNotificationContract::displayActor()
{
    QFETCH(QJsonObject, row);
    QFETCH(QJsonObject, profile);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, avatar);
    QFETCH(QString, updatedAt);
    QFETCH(QString, desktopTitle);

    // An empty profile column is passed as std::nullopt, so "no profile" is tested as an absent
    // argument rather than as an empty object.
    const QJsonObject normalized
        = normalizeNotificationRow(row, profile.isEmpty() ? std::nullopt : std::optional<QJsonObject>(profile));
    QCOMPARE(normalized.value("display_actor_id").toString(), id);
    QCOMPARE(normalized.value("display_actor_name").toString(), name);
    QCOMPARE(normalized.value("display_actor_avatar_url").toString(), avatar);
    QCOMPARE(normalized.value("display_actor_updated_at").toString(), updatedAt);
    // An absent value is JSON null, not a blank text.
    QCOMPARE(normalized.value("display_actor_avatar_url").isNull(), avatar.isEmpty());
    QCOMPARE(notificationLocalPushTitle(normalized), desktopTitle);
}

// Each case lists the expected display rows in order, one line each in the
// key|count|unread|title|body|read|ids format built by describeDisplayRow.
void TestNotificationContract::grouping_data()
{
    QTest::addColumn<QList<QJsonObject>>("rows");
    QTest::addColumn<QStringList>("display");  // key|count|unread|title|body|read|ids

    // m1 joins A's group through its payload sender_id, and its text "true" still counts as
    // unread. With more than one unread the title counts them, and the body is the first member's
    // trimmed content plus "+2 more".
    QTest::newRow("three unread messages of one sender")
        << objects(R"([{"id":"m3","type":"message_received","from_user":"A","content":" Hi ","is_read":false},
                       {"id":"m2","type":"message_received","from_user":"A","content":"Second"},
                       {"id":"m1","type":"message_received","payload":{"sender_id":"A"},"content":"First","is_read":"true"}])")
        << QStringList{"message_received:A|3|3|3 new messages|Hi +2 more|unread|m3,m2,m1"};
    // With nothing unread the title is the plain "New message", the unread count is 0 and the
    // group reads as read.
    QTest::newRow("the same three read") << objects(
        R"([{"id":"m3","type":"message_received","from_user":"A","content":"Hi","is_read":true},
                       {"id":"m2","type":"message_received","from_user":"A","content":"Second","is_read":true},
                       {"id":"m1","type":"message_received","from_user":"A","content":"First","is_read":true}])")
                                         << QStringList{"message_received:A|3|0|New message|Hi +2 more|read|m3,m2,m1"};
    // One unread member makes the whole group unread, and a single unread message keeps the plain
    // title.
    QTest::newRow("one unread among read ones")
        << objects(R"([{"id":"m2","type":"message","from_user":"A","content":"Hi","is_read":true},
                       {"id":"m1","type":"message","from_user":"A","content":"Old"}])")
        << QStringList{"message:A|2|1|New message|Hi +1 more|unread|m2,m1"};
    // Blank or missing contents give the fixed body "You have new applications"; the payload's
    // worker_id puts a1 in W's group.
    QTest::newRow("two applications of one worker without contents")
        << objects(R"([{"id":"a2","type":"application_created","from_user":"W","content":"  "},
                       {"id":"a1","type":"application_created","payload":{"worker_id":"W"}}])")
        << QStringList{"application_created:W|2|2|2 new applications|You have new applications|unread|a2,a1"};
    // The body comes only from the first member: it has none, so the fallback is used even though
    // m1 has content.
    QTest::newRow("a group's first member without a body")
        << objects(R"([{"id":"m2","type":"message","from_user":"A","is_read":true},
                       {"id":"m1","type":"message","from_user":"A","content":"x","is_read":true}])")
        << QStringList{"message:A|2|0|New message|You have new messages|read|m2,m1"};
    // The raw type string is part of the key, so "message" and "message_received" from one sender
    // form separate groups.
    QTest::newRow("the type is part of the key") << objects(
        R"([{"id":"m2","type":"message","from_user":"A"},{"id":"m1","type":"message_received","from_user":"A"}])")
                                                 << QStringList{"message:A|1|1|New message||unread|m2",
                                                                "message_received:A|1|1|New message||unread|m1"};
    // A group takes the place of its first member. The status row is not grouped and its key is
    // its id, and the row without an id gets an empty key and an empty id list.
    QTest::newRow("groups keep the place of their first member")
        << objects(R"([{"id":"m3","type":"message","from_user":"A","content":"a3"},
                       {"id":"s1","type":"application_status_changed","from_user":"A","payload":{"status":"offer","job_title":"Chef"}},
                       {"id":"m2","type":"message","from_user":"B","content":"b2","is_read":true},
                       {"id":"m1","type":"message","from_user":"A","content":"a1"},
                       {"type":"general","content":"no id"}])")
        << QStringList{"message:A|2|2|2 new messages|a3 +1 more|unread|m3,m1", "s1|1|1|Offer|Chef|unread|s1",
                       "message:B|1|0|New message|b2|read|m2", "|1|1|Notification|no id|unread|"};
    // Without a sender, messages are keyed by their own ids and never merge.
    QTest::newRow("messages without a sender stay apart") << objects(
        R"([{"id":"m2","type":"message","content":"x"},{"id":"m1","type":"message","content":"y","is_read":true}])")
                                                          << QStringList{"m2|1|1|New message|x|unread|m2",
                                                                         "m1|1|0|New message|y|read|m1"};
    // Job posts are not grouped even from one sender; each keeps its id as its key.
    QTest::newRow("job and verification rows of one company stay apart") << objects(
        R"([{"id":"j2","type":"job_published","from_user":"C"},{"id":"j1","type":"job_published","from_user":"C"}])")
                                                                         << QStringList{
                                                                                "j2|1|1|New job opportunity||unread|j2",
                                                                                "j1|1|1|New job "
                                                                                "opportunity||unread|j1"};
    // The three rows count as three, but m1 appears once in the id list and the row without an id
    // is counted without being listed.
    QTest::newRow("an id twice is listed once") << objects(
        R"([{"id":"m1","type":"message","from_user":"A","content":"x"},{"id":"m1","type":"message","from_user":"A"},
                       {"type":"message","from_user":"A"}])")
                                                << QStringList{"message:A|3|3|3 new messages|x +2 more|unread|m1"};
    // Numeric ids come back as text, in row order.
    QTest::newRow("numeric ids as text")
        << objects(R"([{"id":7,"type":"message","from_user":"A"},{"id":8,"type":"message","from_user":"A"}])")
        << QStringList{"message:A|2|2|2 new messages|You have new messages|unread|7,8"};
    // An empty input gives no display rows.
    QTest::newRow("nothing") << QList<QJsonObject>() << QStringList();
}

void TestNotificationContract::grouping()
{
    QFETCH(QList<QJsonObject>, rows);
    QFETCH(QStringList, display);

    // Grouping is given raw rows, so it does its own normalising; the loop below checks its
    // members.
    const QList<QJsonObject> grouped = groupNotificationsForDisplay(rows);
    QStringList described;
    for (const QJsonObject& row : grouped)
        described.append(describeDisplayRow(row));
    QCOMPARE(described, display);

    // A group's other fields are its first member's, and its members come normalised in order.
    for (const QJsonObject& row : grouped) {
        // The member list length must equal the group's count, so duplicate and id-less members
        // are kept as items even when their ids are not listed.
        const QJsonArray items = row.value("grouped_items").toArray();
        QCOMPARE(items.size(), row.value("grouped_count").toInt());
        const QJsonObject first = items.first().toObject();
        QCOMPARE(row.value("id"), first.value("id"));
        QCOMPARE(row.value("display_actor_name"), first.value("display_actor_name"));
        // The first member carries a display title, which shows that members are stored normalised
        // and not raw.
        QVERIFY(first.contains("display_title"));
    }
}

// The count label is empty for a count of one or no count and is the number otherwise. A key that
// is not text reads as no key, while its count still labels.
void TestNotificationContract::groupKeyAndCountLabel_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("countLabel");
    QTest::newRow("trimmed key, a count of two")
        << object(R"({"group_key":"  message:A ","grouped_count":2})") << "message:A"
        << "2";
    QTest::newRow("blank key, a count of one") << object(R"({"group_key":"  ","grouped_count":1})") << ""
                                               << "";
    QTest::newRow("no key, no count") << object(R"({})") << ""
                                      << "";
    QTest::newRow("a key that is no text") << object(R"({"group_key":12,"grouped_count":12})") << ""
                                           << "12";
}

// Both helpers read an already grouped row, so the raw rows here only hold group_key and
// grouped_count.
void TestNotificationContract::groupKeyAndCountLabel()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, key);
    QFETCH(QString, countLabel);
    QCOMPARE(textOrEmpty(notificationGroupKey(row)), key);
    QCOMPARE(notificationCountLabel(row), countLabel);
}

// Builds a main that runs the test slots under a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestNotificationContract)
#include "tst_notification_contract.moc"
