/*
 * Table-driven tests for ChangeFilter, which reads filters of the form column=operator.value.
 * parses() checks the column, operator and values that parse extracts, and that each rejected text
 * leaves a non-empty error. acceptsType() checks whether the filter's values can be read as a
 * named column type. matches() checks whether a row, given as a JSON object, passes the filter
 * when its column has that type. Operators are stored in data columns as int.
 */
#include "realtime/change_filter.h"

#include <QJsonDocument>
#include <QTest>

using talvine::backend::ChangeFilter;
using talvine::backend::ChangeFilterOp;

class TestChangeFilter : public QObject {
    Q_OBJECT
private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("op");
        QTest::addColumn<QStringList>("values");

        // ok rows carry the expected column, operator and values; bad rows fill those columns with
        // placeholders, which parses() never reads because it returns before fetching them.
        auto ok = [](const char* name, const QString& text, const QString& column, ChangeFilterOp op,
                     const QStringList& values) { QTest::newRow(name) << text << true << column << int(op) << values; };
        auto bad = [](const char* name, const QString& text) {
            QTest::newRow(name) << text << false << QString() << 0 << QStringList();
        };
        ok("eq uuid", "receiver_id=eq.6f1d2c1e-0000-4000-8000-000000000001", "receiver_id", ChangeFilterOp::eq,
           {"6f1d2c1e-0000-4000-8000-000000000001"});
        ok("neq", "status=neq.open", "status", ChangeFilterOp::neq, {"open"});
        ok("lt", "n=lt.5", "n", ChangeFilterOp::lt, {"5"});
        ok("lte", "n=lte.5", "n", ChangeFilterOp::lte, {"5"});
        ok("gt", "n=gt.-2", "n", ChangeFilterOp::gt, {"-2"});
        ok("gte", "n=gte.2.5", "n", ChangeFilterOp::gte, {"2.5"});
        // Only the first = splits column from operator and only the first dot ends the operator,
        // so everything after it, dots and equals signs included, is the value.
        ok("value with dots and equals", "email=eq.a.b=c@x.org", "email", ChangeFilterOp::eq, {"a.b=c@x.org"});
        // Nothing after the dot is a valid empty value, not a missing one.
        ok("empty value", "title=eq.", "title", ChangeFilterOp::eq, {""});
        ok("quoted value", "title=eq.\"a,b (c)\"", "title", ChangeFilterOp::eq, {"a,b (c)"});
        // Inside quotes a backslash escapes the next character: backslash-quote gives a quote and
        // a double backslash gives one backslash.
        ok("quoted escapes", "title=eq.\"say \\\"hi\\\" \\\\ ok\"", "title", ChangeFilterOp::eq, {"say \"hi\" \\ ok"});
        // Quotes keep outer spaces, while bare items of an in list are trimmed, as a later row
        // shows.
        ok("quoted outer spaces", "title=eq.\" x \"", "title", ChangeFilterOp::eq, {" x "});
        // in takes a parenthesised comma list; quoted items may themselves hold commas and spaces.
        ok("in", "status=in.(open,paused)", "status", ChangeFilterOp::in, {"open", "paused"});
        ok("in with quoted items", "status=in.(\"on hold\",open,\"a,b\")", "status", ChangeFilterOp::in,
           {"on hold", "open", "a,b"});
        ok("in trims bare items", "n=in.( 1 , 2 )", "n", ChangeFilterOp::in, {"1", "2"});
        ok("in single", "n=in.(1)", "n", ChangeFilterOp::in, {"1"});
        // An empty list parses to zero values, while an empty item between two commas is refused.
        ok("in empty list", "n=in.()", "n", ChangeFilterOp::in, {});
        bad("no equals", "status");
        bad("no column", "=eq.1");
        bad("no operator dot", "status=eq");
        bad("unknown operator", "status=like.open");
        // Operators are lower-case words; like, a not. prefix and upper-case EQ are all refused.
        bad("negation not served", "status=not.eq.open");
        bad("operator case", "status=EQ.open");
        bad("in without parentheses", "status=in.open,paused");
        bad("in open list", "status=in.(open");
        bad("in empty item", "status=in.(a,,b)");
        bad("in unterminated quote", "status=in.(\"a,b)");
        bad("in text after quote", "status=in.(\"a\"b)");
        bad("unterminated quote", "title=eq.\"abc");
        bad("text after quote", "title=eq.\"abc\"d");
        // A backslash at the end leaves nothing to escape and the quote unclosed.
        bad("dangling escape", "title=eq.\"abc\\");
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QString error;
        // The error pointer receives a message on failure; the other tests here call parse without
        // one.
        const auto filter = ChangeFilter::parse(text, &error);
        QCOMPARE(filter.has_value(), valid);
        if (!valid) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QFETCH(QString, column);
        QFETCH(int, op);
        QFETCH(QStringList, values);
        QCOMPARE(filter->column, column);
        QCOMPARE(int(filter->op), op);
        QCOMPARE(filter->values, values);
    }

    void acceptsType_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("uuid") << "id=eq.6F1D2C1E-0000-4000-8000-000000000001"
                              << "uuid" << true;
        // A uuid in braces without dashes is accepted, as is the dashed form in upper case.
        QTest::newRow("uuid in braces") << "id=eq.{6f1d2c1e000040008000000000000001}"
                                        << "uuid" << true;
        QTest::newRow("not a uuid") << "id=eq.42"
                                    << "uuid" << false;
        QTest::newRow("int") << "n=eq.42"
                             << "int8" << true;
        // int4 refuses a decimal value; numeric accepts the same text.
        QTest::newRow("int from decimal") << "n=eq.4.2"
                                          << "int4" << false;
        QTest::newRow("numeric") << "n=eq.4.2"
                                 << "numeric" << true;
        QTest::newRow("bool") << "b=eq.true"
                              << "bool" << true;
        QTest::newRow("bool word") << "b=eq.maybe"
                                   << "bool" << false;
        QTest::newRow("timestamptz") << "t=gt.2024-05-01 12:00:00+00"
                                     << "timestamptz" << true;
        QTest::newRow("bad timestamp") << "t=gt.yesterday"
                                       << "timestamptz" << false;
        // The date must exist on the calendar: 30 February is refused even though its shape is
        // right.
        QTest::newRow("bad day") << "t=gt.2024-02-30"
                                 << "date" << false;
        QTest::newRow("text takes anything") << "s=eq.anything at all"
                                             << "text" << true;
        // For in, every item must fit the type; one bad item refuses the whole filter.
        QTest::newRow("one bad item fails in") << "n=in.(1,x)"
                                               << "int4" << false;
    }
    void acceptsType()
    {
        QFETCH(QString, filter);
        QFETCH(QString, type);
        QFETCH(bool, accepted);
        // Every row must parse, so only the type check decides the outcome.
        const auto f = ChangeFilter::parse(filter);
        QVERIFY(f);
        QCOMPARE(f->acceptsType(type), accepted);
    }

    void matches_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<bool>("passes");

        const QByteArray uuidRow = "{\"c\":\"6f1d2c1e-0000-4000-8000-000000000001\"}";
        QTest::newRow("uuid eq") << "c=eq.6f1d2c1e-0000-4000-8000-000000000001"
                                 << "uuid" << uuidRow << true;
        // uuid values compare without regard to letter case.
        QTest::newRow("uuid eq other case") << "c=eq.6F1D2C1E-0000-4000-8000-000000000001"
                                            << "uuid" << uuidRow << true;
        QTest::newRow("uuid eq other user") << "c=eq.6f1d2c1e-0000-4000-8000-000000000002"
                                            << "uuid" << uuidRow << false;
        QTest::newRow("uuid neq") << "c=neq.6f1d2c1e-0000-4000-8000-000000000002"
                                  << "uuid" << uuidRow << true;
        QTest::newRow("uuid in") << "c=in.(6f1d2c1e-0000-4000-8000-000000000002,6f1d2c1e-0000-4000-8000-000000000001)"
                                 << "uuid" << uuidRow << true;

        QTest::newRow("int eq") << "c=eq.7"
                                << "int8" << QByteArray("{\"c\":7}") << true;
        // An int8 column may arrive as a JSON string and still compares as a number.
        QTest::newRow("int eq from text") << "c=eq.7"
                                          << "int8" << QByteArray("{\"c\":\"7\"}") << true;
        // Compared as text, "9" sorts after "10" and would fail; compared as int4, 9 < 10 passes.
        QTest::newRow("int lt is numeric, not text") << "c=lt.10"
                                                     << "int4" << QByteArray("{\"c\":9}") << true;
        QTest::newRow("int gt") << "c=gt.10"
                                << "int4" << QByteArray("{\"c\":9}") << false;
        QTest::newRow("int lt equal") << "c=lt.9"
                                      << "int4" << QByteArray("{\"c\":9}") << false;
        QTest::newRow("int gt equal") << "c=gt.9"
                                      << "int4" << QByteArray("{\"c\":9}") << false;
        QTest::newRow("int gte equal") << "c=gte.9"
                                       << "int4" << QByteArray("{\"c\":9}") << true;
        QTest::newRow("int lte equal") << "c=lte.9"
                                       << "int4" << QByteArray("{\"c\":9}") << true;
        QTest::newRow("int gte") << "c=gte.10"
                                 << "int4" << QByteArray("{\"c\":9}") << false;
        // 9007199254740993 is 2^53 + 1, the smallest positive integer a double cannot hold; as
        // doubles it equals 9007199254740992, so the neighbour rows fail only if int8 values are
        // compared exactly, whether they come as JSON text or as a JSON number.
        QTest::newRow("big int8 exact") << "c=eq.9007199254740993"
                                        << "int8" << QByteArray("{\"c\":\"9007199254740993\"}") << true;
        QTest::newRow("big int8 number exact") << "c=eq.9007199254740993"
                                               << "int8" << QByteArray("{\"c\":9007199254740993}") << true;
        QTest::newRow("big int8 number neighbour") << "c=eq.9007199254740992"
                                                   << "int8" << QByteArray("{\"c\":9007199254740993}") << false;
        QTest::newRow("big int8 neighbour") << "c=eq.9007199254740992"
                                            << "int8" << QByteArray("{\"c\":\"9007199254740993\"}") << false;
        QTest::newRow("numeric") << "c=gt.2.5"
                                 << "numeric" << QByteArray("{\"c\":2.75}") << true;
        // numeric compares by value, so 2.50 equals 2.5.
        QTest::newRow("numeric equal spelled otherwise") << "c=eq.2.50"
                                                         << "numeric" << QByteArray("{\"c\":2.5}") << true;

        QTest::newRow("bool true") << "c=eq.true"
                                   << "bool" << QByteArray("{\"c\":true}") << true;
        // The short form t counts as true.
        QTest::newRow("bool t") << "c=eq.t"
                                << "bool" << QByteArray("{\"c\":true}") << true;
        QTest::newRow("bool false vs true") << "c=eq.false"
                                            << "bool" << QByteArray("{\"c\":true}") << false;
        QTest::newRow("bool neq") << "c=neq.false"
                                  << "bool" << QByteArray("{\"c\":true}") << true;

        QTest::newRow("text eq") << "c=eq.open"
                                 << "text" << QByteArray("{\"c\":\"open\"}") << true;
        QTest::newRow("text eq is case sensitive") << "c=eq.Open"
                                                   << "text" << QByteArray("{\"c\":\"open\"}") << false;
        QTest::newRow("text in") << "c=in.(open,paused)"
                                 << "text" << QByteArray("{\"c\":\"paused\"}") << true;
        QTest::newRow("text not in") << "c=in.(open,paused)"
                                     << "text" << QByteArray("{\"c\":\"closed\"}") << false;
        QTest::newRow("text in quoted") << "c=in.(\"on hold\")"
                                        << "text" << QByteArray("{\"c\":\"on hold\"}") << true;
        // Text lt compares lexically: a sorts before b.
        QTest::newRow("text lt") << "c=lt.b"
                                 << "text" << QByteArray("{\"c\":\"a\"}") << true;
        // An empty in list lets no row pass.
        QTest::newRow("empty in passes nothing") << "c=in.()"
                                                 << "text" << QByteArray("{\"c\":\"a\"}") << false;
        // A column type with no known name, an enum here, is compared as text.
        QTest::newRow("enum as text") << "c=eq.interview"
                                      << "application_status" << QByteArray("{\"c\":\"interview\"}") << true;

        // 14:00 at +02 is 12:00 UTC, so timestamps compare as instants, not as text.
        QTest::newRow("timestamptz across spellings")
            << "c=eq.2024-05-01 14:00:00+02"
            << "timestamptz" << QByteArray("{\"c\":\"2024-05-01T12:00:00+00:00\"}") << true;
        // Precision reaches microseconds: .123456 and .123457 differ.
        QTest::newRow("timestamptz microseconds count")
            << "c=eq.2024-05-01T12:00:00.123456Z"
            << "timestamptz" << QByteArray("{\"c\":\"2024-05-01T12:00:00.123457+00:00\"}") << false;
        // A bare date is accepted as a timestamptz bound, and half a second past midnight UTC on
        // that day counts as later.
        QTest::newRow("timestamptz gt") << "c=gt.2024-05-01"
                                        << "timestamptz" << QByteArray("{\"c\":\"2024-05-01T00:00:00.5+00:00\"}")
                                        << true;
        // 17:30 at +05:30 is 12:00 UTC; half-hour offsets are honoured.
        QTest::newRow("timestamptz with half-hour zone")
            << "c=eq.2024-05-01T17:30:00+05:30"
            << "timestamptz" << QByteArray("{\"c\":\"2024-05-01T12:00:00+00:00\"}") << true;
        QTest::newRow("date") << "c=lt.2024-05-02"
                              << "date" << QByteArray("{\"c\":\"2024-05-01\"}") << true;

        // A null or missing column fails every operator, neq included, so neq is not simply the
        // negation of eq.
        QTest::newRow("null never passes eq") << "c=eq.x"
                                              << "text" << QByteArray("{\"c\":null}") << false;
        QTest::newRow("null never passes neq") << "c=neq.x"
                                               << "text" << QByteArray("{\"c\":null}") << false;
        QTest::newRow("missing never passes neq") << "c=neq.x"
                                                  << "text" << QByteArray("{\"d\":\"x\"}") << false;
        // A value that can't be read as the column type fails even neq.
        QTest::newRow("unreadable value passes nothing") << "c=neq.5"
                                                         << "int4" << QByteArray("{\"c\":\"five\"}") << false;
    }
    void matches()
    {
        QFETCH(QString, filter);
        QFETCH(QString, type);
        QFETCH(QByteArray, row);
        QFETCH(bool, passes);
        const auto f = ChangeFilter::parse(filter);
        QVERIFY(f);
        // The column type is passed apart from the row and decides how values compare.
        QCOMPARE(f->matches(QJsonDocument::fromJson(row).object(), type), passes);
    }
};

// No application object is created; these tests need no event loop.
QTEST_APPLESS_MAIN(TestChangeFilter)
#include "tst_change_filter.moc"
