/*
 * Unit tests for how postgres-change bindings are parsed, validated and matched, and how their
 * payloads are built, with no database or server involved. Each test builds a
 * PostgresChangesBinding from JSON join params through fromParams. It then checks the binding's
 * fields, its reply entry and id, the problem text it reports against lookups over one captured
 * table, or whether it matches a CapturedChange. The helpers below build one fixed public.messages
 * table, rows of it and changes on it, so every case shares the same columns and key.
 * postgresChangesPayload is checked for which rows it carries under each replica identity and row
 * security setting, and for the error it reports when the table has no primary key.
 */
#include "realtime/postgres_changes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace talvine::backend;

namespace {

// Two fixed user ids; rows sent from kOther to kUser let filters on receiver_id and on sender_id
// tell apart which column names the user.
const QString kUser = QStringLiteral("6f1d2c1e-0000-4000-8000-000000000001");
const QString kOther = QStringLiteral("6f1d2c1e-0000-4000-8000-000000000002");

// Malformed text or a non-object top level gives an empty object, so fromParams on it sees no
// fields at all.
QJsonObject json(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// The captured table every test uses: five typed columns, id as the primary key and row security
// on. replicaIdentityFull is not set here, so payloadShape sets it for each of its rows.
CapturedTable messagesTable()
{
    CapturedTable t;
    t.schema = QStringLiteral("public");
    t.name = QStringLiteral("messages");
    // Column names with their type names, in declared order; the payload's columns array is built
    // from these, and the filter value checks use them (receiver_id=eq.42 fails as no uuid).
    t.columns = {{QStringLiteral("id"), QStringLiteral("uuid")},
                 {QStringLiteral("sender_id"), QStringLiteral("uuid")},
                 {QStringLiteral("receiver_id"), QStringLiteral("uuid")},
                 {QStringLiteral("content"), QStringLiteral("text")},
                 {QStringLiteral("is_read"), QStringLiteral("bool")}};
    t.primaryKey = {QStringLiteral("id")};
    t.rowSecurity = true;
    return t;
}

// A full message row with a fixed id; only sender and receiver vary, and the filters here look at
// those columns plus id and content.
QJsonObject messageRow(const QString& sender, const QString& receiver)
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("a0000000-0000-4000-8000-00000000000a")},
                       {QStringLiteral("sender_id"), sender},
                       {QStringLiteral("receiver_id"), receiver},
                       {QStringLiteral("content"), QStringLiteral("hello")},
                       {QStringLiteral("is_read"), false}};
}

// Wraps a change on public.messages with a fixed commit timestamp; record is the new row and old
// the previous one, each left empty where the change type has none.
CapturedChange change(const QString& type, const QJsonObject& record, const QJsonObject& old = {})
{
    return CapturedChange{QStringLiteral("public"),
                          QStringLiteral("messages"),
                          type,
                          record,
                          old,
                          QStringLiteral("2024-05-01T12:00:00.123Z")};
}

// The table's settings and the rows a payload carries, in a table row.
enum class ReplicaIdentity { key, full };
enum class RowSecurity { off, on };
// Which of record and old_record the payload must contain: newRow for INSERT, newAndOldRow for
// UPDATE, oldRow for DELETE.
enum class Carried { newRow, newAndOldRow, oldRow };

}  // namespace

// Registering the enums with QMetaType lets them serve as QTest data columns and QFETCH targets.
Q_DECLARE_METATYPE(ReplicaIdentity)
Q_DECLARE_METATYPE(RowSecurity)
Q_DECLARE_METATYPE(Carried)

class TestPostgresChanges : public QObject {
    Q_OBJECT
private slots:
    // The event name is upper-cased ("insert" becomes "INSERT"), a missing schema with a table
    // becomes public, and the filter text is parsed into an optional filter whose column is
    // checked.
    void bindingReadsItsParams()
    {
        const auto b = PostgresChangesBinding::fromParams(
            json(R"({"event":"insert","table":"messages","filter":"receiver_id=eq.x"})"));
        QCOMPARE(b.event, QStringLiteral("INSERT"));
        QCOMPARE(b.schema, QStringLiteral("public"));  // a table alone is in public
        QCOMPARE(b.table, QStringLiteral("messages"));
        QVERIFY(b.filter);
        QCOMPARE(b.filter->column, QStringLiteral("receiver_id"));
    }

    // The reply entry is the join params exactly as sent plus a numeric id equal to the binding's
    // id. Once id is removed the entry must equal the params, so no field is added, dropped or
    // normalised, and event stays "*".
    void replyEchoesParamsWithId()
    {
        const QJsonObject params
            = json(R"({"event":"*","schema":"public","table":"messages","filter":"sender_id=eq.1"})");
        const auto b = PostgresChangesBinding::fromParams(params);
        QJsonObject entry = b.replyEntry();
        // Qt keeps JSON numbers as doubles, so this proves the id is sent as a number rather than
        // as a string.
        QVERIFY(entry.value(QStringLiteral("id")).isDouble());
        QCOMPARE(entry.value(QStringLiteral("id")).toInteger(), b.id);
        entry.remove(QStringLiteral("id"));
        QCOMPARE(entry, params);
    }

    // Ids depend on the content of the params, not on the order of their keys: the same four
    // fields in another order give the same id, while a different filter or event gives another
    // one.
    void idsFollowTheParams()
    {
        const auto a = PostgresChangesBinding::fromParams(
            json(R"({"event":"*","schema":"public","table":"messages","filter":"sender_id=eq.1"})"));
        const auto same = PostgresChangesBinding::fromParams(
            json(R"({"filter":"sender_id=eq.1","table":"messages","schema":"public","event":"*"})"));
        const auto otherFilter = PostgresChangesBinding::fromParams(
            json(R"({"event":"*","schema":"public","table":"messages","filter":"receiver_id=eq.1"})"));
        const auto otherEvent = PostgresChangesBinding::fromParams(
            json(R"({"event":"INSERT","schema":"public","table":"messages","filter":"sender_id=eq.1"})"));
        QCOMPARE(a.id, same.id);
        QVERIFY(a.id != otherFilter.id);
        QVERIFY(a.id != otherEvent.id);
        // Ids must lie in 0 to 134217728 (2^27) exclusive, a range any JSON double holds exactly.
        QVERIFY(a.id >= 0 && a.id < (qint64(1) << 27));
    }

    // Each row pairs join params with a substring expected in problem()'s message; an empty
    // problem means the binding is valid. The rows cover four accepted forms, then one refusal
    // each for event, table type, capture, filter syntax, filter column and filter value type.
    void problems_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QString>("problem");  // a part of the message; empty: none
        QTest::newRow("table with filter") << QByteArray(
            R"({"event":"*","schema":"public","table":"messages","filter":"receiver_id=eq.6f1d2c1e-0000-4000-8000-000000000001"})")
                                           << "";
        QTest::newRow("table alone") << QByteArray(R"({"event":"DELETE","table":"messages"})") << "";
        QTest::newRow("whole schema") << QByteArray(R"({"event":"UPDATE","schema":"public"})") << "";
        QTest::newRow("lower-case event") << QByteArray(R"({"event":"update","schema":"public"})") << "";
        QTest::newRow("unknown event") << QByteArray(R"({"event":"TRUNCATE","schema":"public"})") << "Invalid `event`";
        QTest::newRow("missing event") << QByteArray(R"({"schema":"public"})") << "Invalid `event`";
        QTest::newRow("table not text") << QByteArray(R"({"event":"*","schema":"public","table":5})")
                                        << "Invalid `table`";
        QTest::newRow("not captured table")
            << QByteArray(R"({"event":"*","schema":"public","table":"jobs"})") << "Unable to subscribe";
        QTest::newRow("schema without captured tables")
            << QByteArray(R"({"event":"*","schema":"auth"})") << "Unable to subscribe";
        // The public default only applies to a table given alone; with neither schema nor table
        // nothing is named, and the binding is refused like a table that is not captured.
        QTest::newRow("no schema no table") << QByteArray(R"({"event":"*"})") << "Unable to subscribe";
        QTest::newRow("filter syntax") << QByteArray(R"({"event":"*","table":"messages","filter":"receiver_id"})")
                                       << "Error parsing `filter` params";
        QTest::newRow("filter unknown column")
            << QByteArray(R"({"event":"*","table":"messages","filter":"user_id=eq.1"})") << "no column user_id";
        // 42 is valid filter syntax but not a uuid, so the value is checked against the column's
        // type from the captured table.
        QTest::newRow("filter value of the wrong type")
            << QByteArray(R"({"event":"*","table":"messages","filter":"receiver_id=eq.42"})")
            << "invalid input for type uuid";
    }
    // problem() gets two lookups over the single messages table: one returns the captured table
    // for a schema and name, the other says whether a schema has any captured table. A null
    // QString means no problem.
    void problems()
    {
        QFETCH(QByteArray, params);
        QFETCH(QString, problem);
        const CapturedTable messages = messagesTable();
        // Returns null for any table except public.messages, which problem() reports as unable to
        // subscribe.
        const auto lookup = [&](const QString& schema, const QString& table) -> const CapturedTable* {
            return schema == messages.schema && table == messages.name ? &messages : nullptr;
        };
        const auto inSchema = [&](const QString& schema) { return schema == messages.schema; };
        const QString found = PostgresChangesBinding::fromParams(json(params)).problem(lookup, inSchema);
        // Only a substring is required, so messages may carry more detail; on failure the whole
        // message found is printed.
        if (problem.isEmpty())
            QCOMPARE(found, QString());
        else
            QVERIFY2(found.contains(problem), qPrintable(found));
    }

    // Each row gives params, a change type and whether the binding should match the change that
    // matching() builds for that type, always on a message sent from kOther to kUser.
    void matching_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("matches");
        const QByteArray toUser
            = QStringLiteral(R"({"event":"*","schema":"public","table":"messages","filter":"receiver_id=eq.%1"})")
                  .arg(kUser)
                  .toUtf8();
        const QByteArray insertsToUser
            = QStringLiteral(R"({"event":"INSERT","schema":"public","table":"messages","filter":"receiver_id=eq.%1"})")
                  .arg(kUser)
                  .toUtf8();
        const QByteArray fromUser
            = QStringLiteral(R"({"event":"*","schema":"public","table":"messages","filter":"sender_id=eq.%1"})")
                  .arg(kUser)
                  .toUtf8();
        QTest::newRow("insert to the user") << toUser << "INSERT" << true;
        QTest::newRow("update to the user") << toUser << "UPDATE" << true;
        // A DELETE delivers the key alone, and is judged on what it delivers.
        QTest::newRow("delete to the user: judged on the key, passes nothing") << toUser << "DELETE" << false;
        // The guessed content is right for the old row, yet it passes nothing, because content is
        // not part of what a DELETE is judged on.
        QTest::newRow("delete with a guessed text: passes nothing")
            << QByteArray(R"({"event":"DELETE","table":"messages","filter":"content=eq.hello"})") << "DELETE" << false;
        // A filter on the primary key does pass a DELETE, since the key is what the DELETE
        // delivers.
        QTest::newRow("delete by its key") << QByteArray(
            R"({"event":"DELETE","table":"messages","filter":"id=eq.a0000000-0000-4000-8000-00000000000a"})")
                                           << "DELETE" << true;
        QTest::newRow("insert-only binding, update") << insertsToUser << "UPDATE" << false;
        QTest::newRow("insert-only binding, insert") << insertsToUser << "INSERT" << true;
        QTest::newRow("filter on the other column") << fromUser << "INSERT" << false;
        QTest::newRow("other table") << QByteArray(R"({"event":"*","schema":"public","table":"notifications"})")
                                     << "INSERT" << false;
        QTest::newRow("other schema") << QByteArray(R"({"event":"*","schema":"private","table":"messages"})")
                                      << "INSERT" << false;
        // A whole-schema binding has no filter, so it also passes a DELETE.
        QTest::newRow("whole schema") << QByteArray(R"({"event":"*","schema":"public"})") << "DELETE" << true;
        QTest::newRow("unparsable filter passes nothing")
            << QByteArray(R"({"event":"*","table":"messages","filter":"receiver_id"})") << "INSERT" << false;
        // Without a table the filter has no column to resolve against, so it matches nothing
        // rather than everything.
        QTest::newRow("filter on a missing column passes nothing")
            << QByteArray(R"({"event":"*","schema":"public","filter":"user_id=eq.1"})") << "INSERT" << false;
    }
    // Each row's binding is built even when problem() would refuse it, so matches() must also
    // answer no for unparsable or unresolvable filters.
    void matching()
    {
        QFETCH(QByteArray, params);
        QFETCH(QString, type);
        QFETCH(bool, matches);
        // Sender kOther, receiver kUser: receiver_id filters on kUser hit, and sender_id filters
        // on kUser miss.
        const QJsonObject row = messageRow(kOther, kUser);
        // The update moves the row away from the user: its new row still names the user as
        // receiver, while a delete removed a row to the user.
        const CapturedChange c = type == QLatin1String("INSERT") ? change(type, row)
            : type == QLatin1String("UPDATE")                    ? change(type, row, messageRow(kOther, kOther))
                                                                 : change(type, {}, row);
        // matches() is given the table as captured, with row security on, which is what shrinks a
        // DELETE to its key.
        QCOMPARE(PostgresChangesBinding::fromParams(json(params)).matches(c, messagesTable()), matches);
    }

    // An UPDATE is judged on its new row alone: the old row here went to the user and the new one
    // does not, so a receiver filter on the user must not pass it.
    void updateIsJudgedOnTheNewRow()
    {
        const auto toUser = PostgresChangesBinding::fromParams(
            json(QStringLiteral(R"({"event":"UPDATE","table":"messages","filter":"receiver_id=eq.%1"})")
                     .arg(kUser)
                     .toUtf8()));
        QVERIFY(!toUser.matches(change(QStringLiteral("UPDATE"), messageRow(kOther, kOther), messageRow(kOther, kUser)),
                                messagesTable()));
    }

    // Rows give a change type, the table's replica identity and row security, which rows the
    // payload carries and the keys expected in old_record. With key identity the old row shrinks
    // to id; with full identity it stays whole, except that a DELETE on a table with row security
    // keeps only the key.
    void payloadShape_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<ReplicaIdentity>("identity");
        QTest::addColumn<RowSecurity>("security");
        QTest::addColumn<Carried>("carried");
        QTest::addColumn<QStringList>("oldKeys");  // of the old row, when carried
        // Listed sorted, the order QJsonObject::keys returns, so they compare to keys() directly.
        const QStringList all{"content", "id", "is_read", "receiver_id", "sender_id"};
        const QStringList key{"id"};
        QTest::newRow("insert") << "INSERT" << ReplicaIdentity::key << RowSecurity::on << Carried::newRow
                                << QStringList();
        QTest::newRow("update keeps the key of the old row")
            << "UPDATE" << ReplicaIdentity::key << RowSecurity::on << Carried::newAndOldRow << key;
        QTest::newRow("update, whole rows")
            << "UPDATE" << ReplicaIdentity::full << RowSecurity::on << Carried::newAndOldRow << all;
        QTest::newRow("delete, key only")
            << "DELETE" << ReplicaIdentity::key << RowSecurity::on << Carried::oldRow << key;
        QTest::newRow("delete with row security never more than the key")
            << "DELETE" << ReplicaIdentity::full << RowSecurity::on << Carried::oldRow << key;
        QTest::newRow("delete without row security, whole rows")
            << "DELETE" << ReplicaIdentity::full << RowSecurity::off << Carried::oldRow << all;
    }
    void payloadShape()
    {
        QFETCH(QString, type);
        QFETCH(ReplicaIdentity, identity);
        QFETCH(RowSecurity, security);
        QFETCH(Carried, carried);
        QFETCH(QStringList, oldKeys);
        // These two flags say whether record and old_record must be present, derived from the
        // row's Carried value.
        const bool hasRecord = carried != Carried::oldRow;
        const bool hasOld = carried != Carried::newRow;
        CapturedTable table = messagesTable();
        table.replicaIdentityFull = identity == ReplicaIdentity::full;
        table.rowSecurity = security == RowSecurity::on;
        const QJsonObject row = messageRow(kOther, kUser);
        // The change carries the whole row in every slot its type uses; any trimming of old_record
        // seen below comes from postgresChangesPayload and the table settings alone.
        const CapturedChange c = change(type, type == QLatin1String("DELETE") ? QJsonObject() : row,
                                        type == QLatin1String("INSERT") ? QJsonObject() : row);

        // 11 and 12 stand for the ids of the bindings the change goes to; the payload must echo
        // them in ids, in that order.
        const QJsonObject payload = postgresChangesPayload(c, table, {11, 12});
        QCOMPARE(payload.value(QStringLiteral("ids")).toArray(), (QJsonArray{11, 12}));
        const QJsonObject data = payload.value(QStringLiteral("data")).toObject();
        QCOMPARE(data.value(QStringLiteral("schema")).toString(), QStringLiteral("public"));
        QCOMPARE(data.value(QStringLiteral("table")).toString(), QStringLiteral("messages"));
        QCOMPARE(data.value(QStringLiteral("type")).toString(), type);
        QCOMPARE(data.value(QStringLiteral("commit_timestamp")).toString(), QStringLiteral("2024-05-01T12:00:00.123Z"));
        // errors must be present with a null value, not left out, when the payload was built
        // without trouble.
        QVERIFY(data.contains(QStringLiteral("errors")) && data.value(QStringLiteral("errors")).isNull());
        const QJsonArray columns = data.value(QStringLiteral("columns")).toArray();
        QCOMPARE(columns.size(), 5);
        // The columns keep the table's declared order, so index 1 is sender_id with its uuid type.
        QCOMPARE(columns.at(1).toObject(), (QJsonObject{{"name", "sender_id"}, {"type", "uuid"}}));
        QCOMPARE(data.contains(QStringLiteral("record")), hasRecord);
        if (hasRecord)
            QCOMPARE(data.value(QStringLiteral("record")).toObject(), row);
        QCOMPARE(data.contains(QStringLiteral("old_record")), hasOld);
        if (hasOld)
            QCOMPARE(data.value(QStringLiteral("old_record")).toObject().keys(), oldKeys);
        // A DELETE's filter sees exactly the columns it delivers.
        if (type == QLatin1String("DELETE")) {
            // A DELETE's receiver filter passes exactly when old_record carries receiver_id, which
            // among these rows only happens with full identity and row security off.
            const auto toUser = PostgresChangesBinding::fromParams(
                json(QStringLiteral(R"({"event":"DELETE","table":"messages","filter":"receiver_id=eq.%1"})")
                         .arg(kUser)
                         .toUtf8()));
            QCOMPARE(toUser.matches(c, table), oldKeys.contains(QStringLiteral("receiver_id")));
        }
    }

    // With no primary key the change is delivered without record, and errors holds one fixed
    // message in place of null.
    void tableWithoutKeyReportsTheError()
    {
        CapturedTable table = messagesTable();
        table.primaryKey.clear();
        const QJsonObject data
            = postgresChangesPayload(change(QStringLiteral("INSERT"), messageRow(kUser, kOther)), table, {1})
                  .value(QStringLiteral("data"))
                  .toObject();
        QVERIFY(!data.contains(QStringLiteral("record")));
        QCOMPARE(data.value(QStringLiteral("errors")).toArray(),
                 QJsonArray{QStringLiteral("Error 400: Bad Request, no primary key")});
    }
};

// QTEST_APPLESS_MAIN runs the tests without any application object; every test here only calls
// functions on plain values.
QTEST_APPLESS_MAIN(TestPostgresChanges)
#include "tst_postgres_changes.moc"
