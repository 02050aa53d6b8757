/*
 * Tests the PostgREST request builder without a server. Every request goes through a
 * PostgrestContext whose send hands it to a FakeTransport, and the tests swap that transport's
 * handler to script replies and record requests. The hostile-value test reparses the built query
 * with Reader, which follows PostgREST's reading rules, to prove a value never splits into several
 * values or conditions. A data-driven table pins the method, decoded query, Prefer and Accept
 * headers for each builder shape. Other tests cover maybeSingle, Content-Range counts, error
 * mapping, empty and scalar bodies, and decoding a large body.
 */
#include "fake_transport.h"
#include "supabase/postgrest_builder.h"
#include "supabase/postgrest_exception.h"
#include "wait_for_task.h"

#include <QCoroTask>
#include <QtTest>

using namespace talvine::supabase;
using talvine::supabase::testing::FakeTransport;
using talvine::supabase::testing::jsonResponse;
using talvine::testing::waitForTask;

namespace {

// The reading rules of PostgREST for in-lists and logic trees: an element is either a quoted
// string (backslash escapes the next character) or runs to the next ',' or ')'.
struct Reader {
    // The decoded parameter text being read. The reading methods consume it from pos onwards.
    QString text;
    // The index of the next unread character. After a parse, the tests compare it with text.size()
    // to prove nothing trailed the closing ')'.
    int pos = 0;

    // Returns a null QChar at the end, so comparisons with '(', ',' or ')' fail instead of reading
    // past the text.
    QChar peek() const { return pos < text.size() ? text.at(pos) : QChar(); }
    // Reads one element and leaves pos on the delimiter that follows it. For example, the quoted
    // text "a\"b" yields a"b: the backslash is dropped and the quote after it is kept.
    QString value()
    {
        QString out;
        if (peek() == QLatin1Char('"')) {
            ++pos;
            while (pos < text.size() && text.at(pos) != QLatin1Char('"')) {
                if (text.at(pos) == QLatin1Char('\\'))
                    ++pos;
                if (pos < text.size())
                    out.append(text.at(pos++));
            }
            // If the quote was never closed, pos ends one past the text, so the caller's pos ==
            // size check fails.
            ++pos;  // closing quote
            return out;
        }
        // An unquoted element stops at the first ',' or ')'. An unescaped comma in a value would
        // therefore split it in two, which is what the test detects.
        while (pos < text.size() && text.at(pos) != QLatin1Char(',') && text.at(pos) != QLatin1Char(')'))
            out.append(text.at(pos++));
        return out;
    }
    // "(v1,v2,...)" -> values; nothing when the text does not parse completely.
    std::optional<QStringList> list()
    {
        // Accepts only a list that starts with '('.
        if (peek() != QLatin1Char('('))
            return std::nullopt;
        ++pos;
        QStringList values;
        for (;;) {
            values.append(value());
            if (peek() == QLatin1Char(',')) {
                ++pos;
                continue;
            }
            // After an element only ',' or ')' may follow. Anything else means the value broke out
            // of its element.
            if (peek() != QLatin1Char(')'))
                return std::nullopt;
            ++pos;
            break;
        }
        return values;
    }
    // "(col.op.value,...)" -> (col, op, value) triples.
    std::optional<QList<QStringList>> tree()
    {
        if (peek() != QLatin1Char('('))
            return std::nullopt;
        ++pos;
        QList<QStringList> conditions;
        for (;;) {
            // The column and operator each run to the next '.', and the operand is read by
            // value(). For example, "(title.ilike.a.b.eq.c)" gives the triple
            // ["title","ilike","a.b.eq.c"].
            QString column, op;
            while (pos < text.size() && text.at(pos) != QLatin1Char('.'))
                column.append(text.at(pos++));
            ++pos;
            while (pos < text.size() && text.at(pos) != QLatin1Char('.'))
                op.append(text.at(pos++));
            ++pos;
            QString operand;
            // An "in" operand is a nested list. It is joined with '|' only so the triple can be
            // compared; with one value the join is that value unchanged.
            if (op == QLatin1String("in")) {
                auto l = list();
                if (!l)
                    return std::nullopt;
                operand = l->join(QLatin1Char('|'));
            } else {
                operand = value();
            }
            conditions.append({column, op, operand});
            if (peek() == QLatin1Char(',')) {
                ++pos;
                continue;
            }
            if (peek() != QLatin1Char(')'))
                return std::nullopt;
            ++pos;
            break;
        }
        return conditions;
    }
};

// The REST address on port 1 only gives the builder a base path and is never contacted. send
// forwards every request to the shared fake transport.
std::shared_ptr<PostgrestContext> makeContext(std::shared_ptr<FakeTransport> transport)
{
    auto context = std::make_shared<PostgrestContext>();
    context->restUrl = QUrl(QStringLiteral("http://127.0.0.1:1/rest/v1"));
    context->send = [transport](HttpRequest r) { return transport->send(std::move(r)); };
    return context;
}

// Returns the query items in their original order and fully decoded, so tests compare plain text
// rather than percent-escapes.
QList<QPair<QString, QString>> decodedQuery(const HttpRequest& r)
{
    return QUrlQuery(r.url).queryItems(QUrl::FullyDecoded);
}

}  // namespace

class TestPostgrest : public QObject {
    Q_OBJECT
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    // Must stay declared after transport: members are initialized in declaration order, and
    // makeContext captures transport.
    std::shared_ptr<PostgrestContext> context = makeContext(transport);

    // Builds a new builder on the shared context for each call. The default "jobs" matches the
    // path checked in requestForms.
    PostgrestBuilder table(const QString& name = QStringLiteral("jobs")) { return PostgrestBuilder(context, name); }

private slots:
    // Runs before each test function and each data row. It drops recorded requests and restores an
    // empty 200 array reply, so a handler set in one test does not leak into the next.
    void init()
    {
        transport->requests.clear();
        transport->handler = [](const HttpRequest&) { return jsonResponse(200, QJsonArray()); };
    }

    // Each row holds characters that mean something in URL or PostgREST syntax: ',', ')', '"',
    // '\\', '.', '&', '+', '#' and so on. It also includes the empty string and the word null.
    void hostileValuesStayOneValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("comma") << "Hebdon,John";
        QTest::newRow("parentheses") << "a) or (b";
        QTest::newRow("close and add condition") << "x),id.neq.(0";
        QTest::newRow("double quote") << "say \"hi\"";
        QTest::newRow("quote breaks out") << "a\",\"b";
        QTest::newRow("backslash") << "C:\\path\\";
        QTest::newRow("escaped quote attempt") << "\\\"),or=(id.gt.0";
        QTest::newRow("dots") << "a.b.eq.c";
        QTest::newRow("asterisks") << "*C++, Qt*";
        QTest::newRow("percent") << "100%";
        QTest::newRow("ampersand") << "x&select=*&id=gt.0";
        QTest::newRow("equals and plus") << "a=b+c";
        QTest::newRow("hash") << "#fragment";
        QTest::newRow("colon") << "Quote:\"";
        QTest::newRow("outer spaces") << "  spaced  ";
        QTest::newRow("non-ASCII") << QString::fromUtf8("İstanbul çğüşö 日本 🚀");
        QTest::newRow("empty") << "";
        QTest::newRow("null word") << "null";
    }

    void hostileValuesStayOneValue()
    {
        QFETCH(QString, text);
        auto builder = table();
        // The same text goes into a top-level eq, an in-list, three conditions of an or-tree, and
        // a negated in-list.
        builder.select(QStringLiteral("id"))
            .eq(QStringLiteral("title"), text)
            .in(QStringLiteral("city"), QVariantList{text, QStringLiteral("Berlin")})
            .or_({PostgrestCondition::ilike(QStringLiteral("title"), text),
                  PostgrestCondition::eq(QStringLiteral("city"), text),
                  PostgrestCondition::in(QStringLiteral("id"), QVariantList{text})})
            .not_(QStringLiteral("status"), FilterOperator::in, QVariantList{text});
        const HttpRequest request = builder.buildRequest();

        // The encoded query has exactly the five parameters: nothing escaped the value.
        const QString encoded = request.url.query(QUrl::FullyEncoded);
        // Five parameters: select, title, city, or and status. A value whose '&' escaped encoding
        // would add more.
        QCOMPARE(encoded.split(QLatin1Char('&')).size(), 5);
        // A raw '+' could be decoded as a space, and a raw '#' would end the query, so neither may
        // appear encoded.
        QVERIFY(!encoded.contains(QLatin1Char('+')));
        QVERIFY(!encoded.contains(QLatin1Char('#')));
        const auto items = decodedQuery(request);
        QCOMPARE(items.size(), 5);
        QCOMPARE(items[0].first, QStringLiteral("select"));

        // A top-level value is taken verbatim after "eq.".
        QCOMPARE(items[1], qMakePair(QStringLiteral("title"), QStringLiteral("eq.") + text));

        // In-lists read back as exactly the values given.
        QCOMPARE(items[2].first, QStringLiteral("city"));
        QVERIFY(items[2].second.startsWith(QLatin1String("in.")));
        // mid(3) drops the "in." prefix so Reader starts at '('.
        Reader inReader{items[2].second.mid(3)};
        const auto values = inReader.list();
        QVERIFY(values);
        // Reaching the end exactly proves nothing followed the closing parenthesis.
        QCOMPARE(inReader.pos, inReader.text.size());
        QCOMPARE(*values, (QStringList{text, QStringLiteral("Berlin")}));

        // The or-tree reads back as exactly three conditions with the values given.
        QCOMPARE(items[3].first, QStringLiteral("or"));
        Reader treeReader{items[3].second};
        const auto conditions = treeReader.tree();
        QVERIFY(conditions);
        QCOMPARE(treeReader.pos, treeReader.text.size());
        QCOMPARE(conditions->size(), 3);
        QCOMPARE(conditions->at(0), (QStringList{QStringLiteral("title"), QStringLiteral("ilike"), text}));
        QCOMPARE(conditions->at(1), (QStringList{QStringLiteral("city"), QStringLiteral("eq"), text}));
        // The in-list has one value, so its '|' join is just the text.
        QCOMPARE(conditions->at(2), (QStringList{QStringLiteral("id"), QStringLiteral("in"), text}));

        QCOMPARE(items[4].first, QStringLiteral("status"));
        // Drops the 7-character "not.in." prefix before reading the list.
        Reader notReader{items[4].second.mid(QStringLiteral("not.in.").size())};
        QCOMPARE(*notReader.list(), QStringList{text});
    }

    void requestForms_data()
    {
        // Each row's shape is applied to a fresh builder, and its request is then checked against
        // the expected method, query and headers.
        QTest::addColumn<std::function<void(PostgrestBuilder&)>>("shape");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("query");  // decoded, '&'-joined
        QTest::addColumn<QByteArray>("prefer");
        QTest::addColumn<QByteArray>("accept");
        using B = PostgrestBuilder;
        // Whitespace outside quotes is removed, while the quoted "odd name" keeps its space.
        QTest::newRow("select with embeds, whitespace stripped") << std::function<void(B&)>([](B& b) {
            b.select(QStringLiteral("id, title, companies ( name ), \"odd name\""));
        }) << QByteArray("GET") << "select=id,title,companies(name),\"odd name\""
                                                                 << QByteArray() << QByteArray();
        // Shows how each value type is written: an int as 1, a double as 2.5, the UTC date as an
        // ISO time with milliseconds and Z, a bool as true. The like patterns pass through
        // unchanged.
        QTest::newRow("comparisons")
            << std::function<void(B&)>([](B& b) {
                   b.select()
                       .neq(QStringLiteral("a"), 1)
                       .gt(QStringLiteral("b"), 2.5)
                       .gte(QStringLiteral("c"), 3)
                       .lt(QStringLiteral("d"), QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC))
                       .lte(QStringLiteral("e"), true)
                       .like(QStringLiteral("f"), QStringLiteral("*x*"))
                       .ilike(QStringLiteral("g"), QStringLiteral("%y%"));
               })
            << QByteArray("GET")
            << "select=*&a=neq.1&b=gt.2.5&c=gte.3&d=lt.2024-05-01T12:00:00.000Z&e=lte.true&f=like.*x*&g=ilike.%y%"
            << QByteArray() << QByteArray();
        QTest::newRow("is and not") << std::function<void(B&)>([](B& b) {
            b.select()
                .is(QStringLiteral("deleted_at"), std::nullopt)
                .is(QStringLiteral("open"), true)
                .not_(QStringLiteral("status"), FilterOperator::eq, QStringLiteral("closed"))
                .not_(QStringLiteral("x"), FilterOperator::is, QVariant());
        }) << QByteArray("GET") << "select=*&deleted_at=is.null&open=is.true&status=not.eq.closed&x=not.is.null"
                                    << QByteArray() << QByteArray();
        // Inside a logic tree, values are quoted: 18 becomes "18". A negated condition is written
        // inline as c.not.is.null.
        QTest::newRow("nested or with and and not") << std::function<void(B&)>([](B& b) {
            b.select().or_({PostgrestCondition::lt(QStringLiteral("age"), 18),
                            PostgrestCondition::and_({PostgrestCondition::gt(QStringLiteral("b"), 2),
                                                      PostgrestCondition::not_(PostgrestCondition::is(
                                                          QStringLiteral("c"), std::nullopt))})});
        }) << QByteArray("GET") << "select=*&or=(age.lt.\"18\",and(b.gt.\"2\",c.not.is.null))"
                                                    << QByteArray() << QByteArray();
        // range(10, 19) is inclusive, so it becomes offset=10 and limit=10 (19 - 10 + 1). Options
        // for the embedded table carry a "jobs." prefix. Giving the nulls flag adds nullsfirst or
        // nullslast; without it nothing is added.
        QTest::newRow("order, limit, range, embed options")
            << std::function<void(B&)>([](B& b) {
                   b.select(QStringLiteral("*,jobs(*)"))
                       .order(QStringLiteral("created_at"), false)
                       .order(QStringLiteral("id"), true, true)
                       .order(QStringLiteral("title"), true, false, QStringLiteral("jobs"))
                       .limit(5, QStringLiteral("jobs"))
                       .eq(QStringLiteral("jobs.status"), QStringLiteral("open"))
                       .range(10, 19);
               })
            << QByteArray("GET")
            << "select=*,jobs(*)&order=created_at.desc,id.asc.nullsfirst&jobs.order=title.asc.nullslast&jobs.limit=5&"
               "jobs.status=eq.open&offset=10&limit=10"
            << QByteArray() << QByteArray();
        // single changes only the Accept header, not the query.
        QTest::newRow("single") << std::function<void(B&)>([](B& b) {
            b.select().eq(QStringLiteral("id"), 7).single();
        }) << QByteArray("GET") << "select=*&id=eq.7"
                                << QByteArray() << QByteArray("application/vnd.pgrst.object+json");
        // A head-only count is sent as HEAD with the Prefer header count=exact.
        QTest::newRow("count only") << std::function<void(B&)>(
            [](B& b) { b.select(QStringLiteral("*"), CountOption::exact, true); })
                                    << QByteArray("HEAD") << "select=*" << QByteArray("count=exact") << QByteArray();
        // Rows with different keys give columns listing their union, each quoted. Chaining select
        // adds return=representation.
        QTest::newRow("insert returning") << std::function<void(B&)>([](B& b) {
            b.insert(QJsonArray{QJsonObject{{QStringLiteral("a"), 1}}, QJsonObject{{QStringLiteral("b"), 2}}})
                .select(QStringLiteral("id"));
        }) << QByteArray("POST") << "columns=\"a\",\"b\"&select=id"
                                          << QByteArray("return=representation") << QByteArray();
        // An upsert is sent as a POST with merge-duplicates; the conflict columns go into
        // on_conflict.
        QTest::newRow("upsert on conflict") << std::function<void(B&)>([](B& b) {
            b.upsert(QJsonObject{{QStringLiteral("id"), 1}}, QStringLiteral("user_id,job_id"));
        }) << QByteArray("POST") << "on_conflict=user_id,job_id"
                                            << QByteArray("resolution=merge-duplicates") << QByteArray();
        // The third argument true switches to ignore-duplicates. Prefer parts are joined with
        // commas.
        QTest::newRow("upsert ignoring duplicates, returning") << std::function<void(B&)>([](B& b) {
            b.upsert(QJsonObject{{QStringLiteral("id"), 1}}, QString(), true).select();
        }) << QByteArray("POST") << "select=*" << QByteArray("resolution=ignore-duplicates,return=representation")
                                                               << QByteArray();
        QTest::newRow("update with filters") << std::function<void(B&)>([](B& b) {
            b.update(QJsonObject{{QStringLiteral("status"), QStringLiteral("closed")}})
                .eq(QStringLiteral("id"), 3)
                .eq(QStringLiteral("company_id"), 4);
        }) << QByteArray("PATCH") << "id=eq.3&company_id=eq.4"
                                             << QByteArray() << QByteArray();
        // The count and return parts are combined into one Prefer header.
        QTest::newRow("delete returning with count")
            << std::function<void(B&)>([](B& b) { b.delete_(CountOption::exact).eq(QStringLiteral("id"), 3).select(); })
            << QByteArray("DELETE") << "id=eq.3&select=*" << QByteArray("count=exact,return=representation")
            << QByteArray();
    }

    void requestForms()
    {
        QFETCH(std::function<void(PostgrestBuilder&)>, shape);
        QFETCH(QByteArray, method);
        QFETCH(QString, query);
        QFETCH(QByteArray, prefer);
        QFETCH(QByteArray, accept);
        auto builder = table();
        shape(builder);
        const HttpRequest r = builder.buildRequest();
        QCOMPARE(r.method, method);
        QCOMPARE(r.url.path(), QStringLiteral("/rest/v1/jobs"));
        QStringList parts;
        for (const auto& [k, v] : decodedQuery(r))
            parts.append(k + QLatin1Char('=') + v);
        QCOMPARE(parts.join(QLatin1Char('&')), query);
        // Copies the request headers into an HttpResponse only to reuse its header lookup.
        HttpResponse headers;
        headers.headers = r.headers;
        QCOMPARE(headers.header("Prefer"), prefer);
        QCOMPARE(headers.header("Accept"), accept);
        // GET and HEAD name the schema in Accept-Profile. Every other method uses Content-Profile
        // and also sends a JSON Content-Type.
        const bool read = method == "GET" || method == "HEAD";
        QCOMPARE(headers.header(read ? "Accept-Profile" : "Content-Profile"), QByteArray("public"));
        if (!read)
            QCOMPARE(headers.header("Content-Type"), QByteArray("application/json"));
    }

    void maybeSingleDecidesLocally_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
    }

    // The server replies with a plain array and the client decides. 0 rows gives null, 1 row gives
    // that object, and 2 or more rows throw PGRST116 with status 406.
    void maybeSingleDecidesLocally()
    {
        QFETCH(int, rows);
        transport->handler = [rows](const HttpRequest&) {
            QJsonArray a;
            for (int i = 0; i < rows; ++i)
                a.append(QJsonObject{{QStringLiteral("id"), i}});
            return jsonResponse(200, a);
        };
        auto builder = table();
        builder.select().maybeSingle();
        // Used only for header lookup on the last recorded request.
        HttpResponse sent;
        if (rows > 1) {
            try {
                waitForTask(builder.execute());
                QFAIL("no exception");
            } catch (const PostgrestException& e) {
                QCOMPARE(e.code(), QStringLiteral("PGRST116"));
                QCOMPARE(e.status(), 406);
            }
        } else {
            const auto response = waitForTask(builder.execute());
            if (rows == 0)
                QVERIFY(response.data.isNull());
            else
                QCOMPARE(response.data.toObject().value(QStringLiteral("id")).toInt(), 0);
        }
        sent.headers = transport->requests.last().headers;
        // maybeSingle sends no object Accept header, unlike single, because the row count is
        // checked locally.
        QCOMPARE(sent.header("Accept"), QByteArray());
    }

    void answersAndErrors()
    {
        // Count from Content-Range.
        transport->handler = [](const HttpRequest&) {
            // The count is the number after the slash in Content-Range: "0-0/42" gives 42 while
            // the body holds one row.
            return jsonResponse(206, QJsonArray{QJsonObject{}}, {{"Content-Range", "0-0/42"}});
        };
        auto counted = table();
        counted.select(QStringLiteral("*"), CountOption::exact);
        auto response = waitForTask(counted.execute());
        QCOMPARE(response.count, std::optional<qint64>(42));
        QCOMPARE(response.data.toArray().size(), 1);

        // The REST error's fields reach the exception.
        transport->handler = [](const HttpRequest&) {
            // A JSON null hint must come out as an empty string.
            return jsonResponse(409,
                                QJsonObject{{QStringLiteral("code"), QStringLiteral("23505")},
                                            {QStringLiteral("message"),
                                             QStringLiteral("duplicate key value violates unique constraint \"x\"")},
                                            {QStringLiteral("details"), QStringLiteral("Key (id)=(1) already exists.")},
                                            {QStringLiteral("hint"), QJsonValue::Null}});
        };
        try {
            auto insert = table();
            insert.insert(QJsonObject{{QStringLiteral("id"), 1}});
            waitForTask(insert.execute());
            QFAIL("no exception");
        } catch (const PostgrestException& e) {
            QCOMPARE(e.status(), 409);
            QCOMPARE(e.code(), QStringLiteral("23505"));
            QVERIFY(e.message().startsWith(QLatin1String("duplicate key")));
            QCOMPARE(e.details(), QStringLiteral("Key (id)=(1) already exists."));
            QVERIFY(e.hint().isEmpty());
            // what() gives the message as UTF-8.
            QCOMPARE(QString::fromUtf8(e.what()), e.message());
        }

        // No answer at all: status 0.
        transport->handler = [](const HttpRequest&) {
            // The reply carries only errorText. The exception must report status 0 and that text
            // as its message.
            HttpResponse r;
            r.errorText = QStringLiteral("Connection refused");
            return r;
        };
        try {
            waitForTask(table().select().execute());
            QFAIL("no exception");
        } catch (const PostgrestException& e) {
            QCOMPARE(e.status(), 0);
            QCOMPARE(e.message(), QStringLiteral("Connection refused"));
        }

        // A void procedure: 204 without a body gives null.
        transport->handler = [](const HttpRequest&) { return talvine::supabase::testing::status(204); };
        // A 204 reply with no body gives null data rather than an error.
        QVERIFY(waitForTask(table().delete_().eq(QStringLiteral("id"), 1).execute()).data.isNull());

        // A scalar result.
        transport->handler = [](const HttpRequest&) {
            HttpResponse r = talvine::supabase::testing::status(200);
            // A bare number body decodes to a scalar, not an array or object.
            r.body = "42";
            return r;
        };
        QCOMPARE(waitForTask(table().select().execute()).data.toInt(), 42);
    }

    void largeReplyDecodesOffThread()
    {
        QJsonArray rows;
        for (int i = 0; i < 10000; ++i)
            rows.append(QJsonObject{{QStringLiteral("id"), i},
                                    {QStringLiteral("title"), QStringLiteral("Qt developer %1").arg(i)}});
        const QByteArray body = QJsonDocument(rows).toJson(QJsonDocument::Compact);
        // 10000 rows make the compact body larger than 256 KiB.
        QVERIFY(body.size() > 256 * 1024);
        // decodeBody is a task awaited through waitForTask. The decoded array must equal the rows
        // it came from.
        const QJsonValue decoded = waitForTask(PostgrestBuilder::decodeBody(body));
        QCOMPARE(decoded.toArray(), rows);
    }
};

QTEST_GUILESS_MAIN(TestPostgrest)
#include "tst_postgrest.moc"
