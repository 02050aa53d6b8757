// The PostgREST builder against the local backend: every query form the builder offers, read
// back from rows this test writes as a company account of its own; hostile texts that must stay
// one value; writes with and without a returned representation; errors; remote procedures.
#include "local_backend.h"
#include "wait_for_task.h"

#include "supabase/postgrest_exception.h"

#include <QJsonArray>
#include <QUuid>
#include <QtTest>

using namespace talvine::supabase;
using namespace talvine::testing;

using BuilderStep = std::function<void(PostgrestBuilder&)>;
// Registering the function type lets QTest::addColumn and QFETCH carry a builder step through
// QVariant, so each data row of readForms can hold its own filter code.
Q_DECLARE_METATYPE(BuilderStep)

namespace {

using C = PostgrestCondition;

// One title that mixes commas, parentheses, quotes, a backslash, a dot, a star and non-ASCII
// letters, so a single stored value exercises every character the filter syntax could treat as
// structure. It starts with "D", so in title order it falls between C and E, which the range and
// order rows depend on.
const QString kHostile = QStringLiteral("D, (x) \"q\" \\ . * \u00fcn\u00efc\u00f6de");

// Collects the title of each row of a result array in the order the server returned it; a
// non-array value gives an empty list.
QStringList titlesOf(const QJsonValue& data)
{
    QStringList titles;
    for (const QJsonValue& row : data.toArray())
        titles.append(row.toObject().value(QStringLiteral("title")).toString());
    return titles;
}

// Builds one job row; callers add company_id and location through insertJobs. A null lat or
// category is sent as JSON null, so those rows test the null-handling filters.
QJsonObject job(const QString& title, const QJsonValue& salary, const QJsonValue& category, const QJsonValue& lat,
                const QString& status = QStringLiteral("open"))
{
    return QJsonObject{{QStringLiteral("title"), title},
                       {QStringLiteral("salary"), salary},
                       {QStringLiteral("category"), category},
                       {QStringLiteral("lat"), lat},
                       {QStringLiteral("status"), status}};
}

}  // namespace

// Every case runs as one freshly created company account against rows marked with a per-run
// location. Reads stay away from other data, and cleanupTestCase removes the account's jobs at the
// end.
class TestBackendPostgrest : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendClient> m_company;
    QString m_companyId;
    QString m_marker;  // the `location` of every job of this run

    // Dereferences the owned BackendClient and then the client inside it. This is only valid after
    // arrange has set m_company, so it must not be called before initTestCase.
    SupabaseClient& db() { return **m_company; }

    // A read of this run's jobs (titles only), to which a case adds its filters.
    PostgrestBuilder ownJobs(const QString& columns = QStringLiteral("title"))
    {
        // Filtering on both the company and this run's marker keeps rows from other runs, and the
        // hostile or "w" rows with longer markers, out of every expected list.
        PostgrestBuilder builder = db().from(QStringLiteral("jobs")).select(columns);
        builder.eq(QStringLiteral("company_id"), m_companyId).eq(QStringLiteral("location"), m_marker);
        return builder;
    }

    void insertJobs(const QList<QJsonObject>& jobs)
    {
        QJsonArray rows;
        // The loop takes each object by value, so the caller's list is left untouched, and the two
        // scoping columns overwrite anything a row already had.
        for (QJsonObject row : jobs) {
            row.insert(QStringLiteral("company_id"), m_companyId);
            row.insert(QStringLiteral("location"), m_marker);
            rows.append(row);
        }
        // All rows go out as one array insert; the comment in arrange records that columns missing
        // from some rows come back null.
        waitForTask(db().from(QStringLiteral("jobs")).insert(rows).execute());
    }

    // This run's company account with its rows.
    void arrange()
    {
        m_company = std::make_unique<BackendClient>();
        // The signed-in user's id doubles as the company id: jobs reference it, and
        // cleanupTestCase deletes by it.
        m_companyId = m_company->signIn(freshEmail(QStringLiteral("rest"))).user->id();
        // A new UUID per run makes the marker unique, so leftover rows from an earlier run that
        // failed before cleanup cannot match.
        m_marker = QStringLiteral("run ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Upsert of the account's own row: it becomes a company that may post jobs.
        waitForTask(db().from(QStringLiteral("users"))
                        .upsert(QJsonObject{{QStringLiteral("id"), m_companyId},
                                            {QStringLiteral("full_name"), QStringLiteral("Rest Test Co")},
                                            {QStringLiteral("role"), QStringLiteral("company")}})
                        .execute());
        // Rows of differing columns: the missing ones are written as null.
        insertJobs({job(QStringLiteral("A"), 1000, QStringLiteral("Design"), 41.0),
                    job(QStringLiteral("B"), 2000, QStringLiteral("design"), QJsonValue::Null),
                    job(QStringLiteral("C"), 3000, QStringLiteral("Construction"), 42.0, QStringLiteral("closed")),
                    job(kHostile, 4000, QJsonValue::Null, 40.0),
                    QJsonObject{{QStringLiteral("title"), QStringLiteral("E")},
                                {QStringLiteral("category"), QStringLiteral("Design")},
                                {QStringLiteral("status"), QStringLiteral("open")}}});
    }

private slots:
    // The five rows written here, A to E plus kHostile in place of D, are the fixtures for
    // readForms, singleAndMaybeSingle, counts and embeds.
    void initTestCase()
    {
        try {
            // A std::exception escaping arrange would not be reported by QTest with its text, so
            // it is caught and turned into a failure that carries e.what().
            arrange();
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }

    // Each row is a filter step applied to ownJobs, the exact titles expected, and whether their
    // order matters. Fixtures: A 1000 Design lat 41, B 2000 design no lat, C 3000 Construction lat
    // 42 closed, kHostile 4000 no category lat 40, E no salary Design no lat.
    void readForms_data()
    {
        QTest::addColumn<BuilderStep>("step");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("ordered");  // false: compared as a set, sorted by title
        const auto row = [](const char* name, BuilderStep step, QStringList titles, bool ordered = false) {
            QTest::newRow(name) << step << titles << ordered;
        };
        const QString s = QStringLiteral("salary");
        const QString cat = QStringLiteral("category");
        const QString title = QStringLiteral("title");
        row("eq", [=](auto& b) { b.eq(s, 2000); }, {"B"});
        // Only B ("design") and C differ from "Design". kHostile's null category is not counted as
        // different, and E matches exactly.
        row("neq leaves nulls out", [=](auto& b) { b.neq(cat, QStringLiteral("Design")); }, {"B", "C"});
        // E has no salary and so never satisfies a comparison; only C (3000) and kHostile (4000)
        // exceed 2000.
        row("gt", [=](auto& b) { b.gt(s, 2000); }, {"C", kHostile});
        row("gte", [=](auto& b) { b.gte(s, 2000); }, {"B", "C", kHostile});
        row("lt", [=](auto& b) { b.lt(s, 2000); }, {"A"});
        row("lte", [=](auto& b) { b.lte(s, 2000); }, {"A", "B"});
        // The pattern uses * while ilike below uses %, and both match. Lower-case "design" on B
        // misses here but matches ilike.
        row("like is case-sensitive", [=](auto& b) { b.like(cat, QStringLiteral("Des*")); }, {"A", "E"});
        row("ilike", [=](auto& b) { b.ilike(cat, QStringLiteral("des%")); }, {"A", "B", "E"});
        row("is null", [=](auto& b) { b.is(QStringLiteral("lat"), std::nullopt); }, {"B", "E"});
        // The negated is-null check with an empty QVariant keeps the three rows that have a lat:
        // A, C and kHostile.
        row("not is null", [=](auto& b) { b.not_(QStringLiteral("lat"), FilterOperator::is, QVariant()); },
            {"A", "C", kHostile});
        row("in numbers", [=](auto& b) { b.in(s, {1000, 3000}); }, {"A", "C"});
        row("in hostile texts", [=](auto& b) { b.in(title, {kHostile, QStringLiteral("A")}); }, {"A", kHostile});
        row("eq hostile text", [=](auto& b) { b.eq(title, kHostile); }, {kHostile});
        row("not eq", [=](auto& b) { b.not_(QStringLiteral("status"), FilterOperator::eq, QStringLiteral("open")); },
            {"C"});
        // Negated in removes A, B and E, and kHostile drops out because its category is null,
        // leaving only C.
        row("not in", [=](auto& b) { b.not_(cat, FilterOperator::in, QVariantList{"Design", "design"}); }, {"C"});
        row("or", [=](auto& b) { b.or_({C::eq(s, 1000), C::eq(title, kHostile)}); }, {"A", kHostile});
        // The inner and matches A (Design and 1000 < 2000). E is Design but has a null salary, so
        // it fails lt. The second branch adds C at 3000.
        row("or with and inside",
            [=](auto& b) {
                b.or_({C::and_({C::eq(cat, QStringLiteral("Design")), C::lt(s, 2000)}), C::eq(s, 3000)});
            },
            {"A", "C"});
        // ilike *sign catches A, B and E; lat is null adds B and E again, so the union is A, B, E.
        row("or of ilike and is",
            [=](auto& b) {
                b.or_({C::ilike(cat, QStringLiteral("*sign")), C::is(QStringLiteral("lat"), std::nullopt)});
            },
            {"A", "B", "E"});
        // not(salary >= 2000) keeps only A. E's null salary satisfies neither the comparison nor
        // its negation.
        row("not inside or", [=](auto& b) { b.or_({C::not_(C::gte(s, 2000))}); }, {"A"});
        // The text contains the characters that end an or group and start a new condition. It must
        // be matched as one literal title; if it were parsed as syntax, salary > 0 would return
        // rows.
        row("text that would close the or tree",
            [=](auto& b) { b.or_({C::eq(title, QStringLiteral("x),salary.gt.(0"))}); }, {});
        // An unescaped & would start a new query parameter and add a salary filter. As one value
        // it matches no title.
        row("text that would add a parameter", [=](auto& b) { b.eq(title, QStringLiteral("A&salary=gt.0")); }, {});
        // Descending with nulls first puts E (no salary) ahead of 4000, 3000, 2000 and 1000.
        row(
            "order desc nulls first", [=](auto& b) { b.order(s, false, true); }, {"E", kHostile, "C", "B", "A"}, true);
        row(
            "order asc nulls last", [=](auto& b) { b.order(s, true, false); }, {"A", "B", "C", kHostile, "E"}, true);
        // B and E both have a null lat, which is sorted first. The title order breaks the tie to
        // B, E, and limit 2 stops there.
        row(
            "two orders and limit", [=](auto& b) { b.order(QStringLiteral("lat"), true, true).order(title).limit(2); },
            {"B", "E"}, true);
        // range is inclusive and zero-based: titles sorted as A, B, C, kHostile, E, and indices 1
        // to 3 give B, C, kHostile.
        row(
            "range", [=](auto& b) { b.order(title).range(1, 3); }, {"B", "C", kHostile}, true);
    }
    void readForms()
    {
        QFETCH(BuilderStep, step);
        QFETCH(QStringList, titles);
        QFETCH(bool, ordered);
        PostgrestBuilder builder = ownJobs();
        step(builder);
        // execute's data is the row array, reduced to titles before comparing.
        QStringList read = titlesOf(waitForTask(builder.execute()).data);
        // Unordered rows are sorted on both sides, so set cases do not depend on the server's row
        // order.
        if (!ordered) {
            read.sort();
            titles.sort();
        }
        QCOMPARE(read, titles);
    }

    void hostileTextsStayOneValue_data()
    {
        QTest::addColumn<QString>("text");
        // Each text mixes syntax characters of the filter grammar or URL, a trailing backslash,
        // surrounding spaces or the word null. The text itself names the data row.
        for (const char* text :
             {"a,b", "(x)", "x)", "\"quoted\"", "back\\slash", "trailing\\", "dot.ted", "star*", "per%cent",
              "\u00fcn\u00efc\u00f6de \u0130stanbul", " leading and trailing ", "x),title.neq.(", "null", "a&b=c#d"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void hostileTextsStayOneValue()
    {
        QFETCH(QString, text);
        // A separate marker per data row keeps these rows out of ownJobs, so the A to E
        // expectations in other cases stay fixed.
        const QString marker = m_marker + QStringLiteral(" hostile");
        const QString title = QStringLiteral("title");
        const QJsonObject row{{title, text},
                              {QStringLiteral("company_id"), m_companyId},
                              {QStringLiteral("location"), marker},
                              {QStringLiteral("category"), QStringLiteral("Hostile")}};
        waitForTask(db().from(QStringLiteral("jobs")).insert(row).execute());
        // Builds the same scoped read as ownJobs, but on the hostile marker, and applies one
        // filter form to it.
        const auto read = [&](const BuilderStep& step) {
            PostgrestBuilder builder = db().from(QStringLiteral("jobs")).select(title);
            builder.eq(QStringLiteral("company_id"), m_companyId).eq(QStringLiteral("location"), marker);
            step(builder);
            return titlesOf(waitForTask(builder.execute()).data);
        };
        const QStringList exactly{text};
        // eq, in and or must each find exactly the one stored row, and not in must find none. If
        // the text were split or reinterpreted, these would give extra or missing rows.
        QCOMPARE(read([&](auto& b) { b.eq(title, text); }), exactly);
        QCOMPARE(read([&](auto& b) { b.in(title, {text, QStringLiteral("none")}); }), exactly);
        QCOMPARE(read([&](auto& b) { b.or_({C::eq(title, text), C::eq(title, QStringLiteral("none"))}); }), exactly);
        QCOMPARE(read([&](auto& b) { b.not_(title, FilterOperator::in, QVariantList{text}); }), QStringList());
        // Deleting by the hostile marker before the next data row means each read sees only its
        // own single row.
        waitForTask(db().from(QStringLiteral("jobs")).delete_().eq(QStringLiteral("location"), marker).execute());
    }

    void singleAndMaybeSingle()
    {
        const QJsonValue one
            = waitForTask(ownJobs().eq(QStringLiteral("title"), QStringLiteral("A")).single().execute()).data;
        QCOMPARE(one.toObject().value(QStringLiteral("title")).toString(), QStringLiteral("A"));
        const QJsonValue maybe
            = waitForTask(ownJobs().eq(QStringLiteral("title"), QStringLiteral("B")).maybeSingle().execute()).data;
        QCOMPARE(maybe.toObject().value(QStringLiteral("title")).toString(), QStringLiteral("B"));
        // maybeSingle on zero rows returns null data instead of failing, unlike single in the last
        // block.
        QVERIFY(waitForTask(ownJobs().eq(QStringLiteral("title"), QStringLiteral("none")).maybeSingle().execute())
                    .data.isNull());
        for (bool single : {true, false}) {
            // The Design filter matches A and E, so both single and maybeSingle receive two rows
            // and must raise the typed error with code PGRST116 and status 406.
            PostgrestBuilder many = ownJobs().eq(QStringLiteral("category"), QStringLiteral("Design"));
            single ? many.single() : many.maybeSingle();
            try {
                waitForTask(many.execute());
                QFAIL("two rows were accepted as one");
            } catch (const PostgrestException& e) {
                QCOMPARE(e.code(), QStringLiteral("PGRST116"));
                QCOMPARE(e.status(), 406);
            }
        }
        try {
            // single on zero rows fails with the same code as on two rows.
            waitForTask(ownJobs().eq(QStringLiteral("title"), QStringLiteral("none")).single().execute());
            QFAIL("no row was accepted as one");
        } catch (const PostgrestException& e) {
            QCOMPARE(e.code(), QStringLiteral("PGRST116"));
        }
    }

    void counts_data()
    {
        QTest::addColumn<CountOption>("option");
        QTest::addColumn<bool>("head");
        QTest::newRow("exact with rows") << CountOption::exact << false;
        QTest::newRow("exact, head only") << CountOption::exact << true;
    }
    // The Design filter matches A and E (B's lower-case category does not match eq), so the count
    // is 2 even though limit 1 returns one row. With head, no rows are returned but the count
    // still comes back.
    void counts()
    {
        QFETCH(CountOption, option);
        QFETCH(bool, head);
        PostgrestBuilder builder = db().from(QStringLiteral("jobs")).select(QStringLiteral("title"), option, head);
        builder.eq(QStringLiteral("company_id"), m_companyId)
            .eq(QStringLiteral("location"), m_marker)
            .eq(QStringLiteral("category"), QStringLiteral("Design"))
            .limit(1);
        const PostgrestResponse response = waitForTask(builder.execute());
        QCOMPARE(response.count, std::optional<qint64>(2));
        QCOMPARE(response.data.toArray().size(), head ? 0 : 1);
    }

    void embeds()
    {
        // To-one: the job's company row (the company may read its own users row).
        const QJsonValue withCompany = waitForTask(ownJobs(QStringLiteral("title, users ( full_name, role )"))
                                                       .eq(QStringLiteral("title"), QStringLiteral("A"))
                                                       .single()
                                                       .execute())
                                           .data;
        // The to-one embed arrives as a nested object under the table name, holding the upsert
        // values written in arrange.
        const QJsonObject company = withCompany.toObject().value(QStringLiteral("users")).toObject();
        QCOMPARE(company.value(QStringLiteral("full_name")).toString(), QStringLiteral("Rest Test Co"));
        QCOMPARE(company.value(QStringLiteral("role")).toString(), QStringLiteral("company"));
        // To-many, filtered and ordered inside the embed.
        PostgrestBuilder builder = db().from(QStringLiteral("users")).select(QStringLiteral("id,jobs(title)"));
        // Filters prefixed with "jobs." and order's last argument apply inside the embed. Salary
        // below 3000 on this marker leaves A and B, and descending title order gives B then A. E
        // has no salary and fails lt.
        builder.eq(QStringLiteral("id"), m_companyId)
            .eq(QStringLiteral("jobs.location"), m_marker)
            .lt(QStringLiteral("jobs.salary"), 3000)
            .order(QStringLiteral("title"), false, std::nullopt, QStringLiteral("jobs"));
        const QJsonObject own = waitForTask(builder.single().execute()).data.toObject();
        QCOMPARE(titlesOf(own.value(QStringLiteral("jobs"))), (QStringList{"B", "A"}));
    }

    void writesWithAndWithoutRepresentation()
    {
        // Insert returning the row.
        const QJsonObject inserted = waitForTask(db().from(QStringLiteral("jobs"))
                                                     .insert(QJsonObject{{QStringLiteral("title"), QStringLiteral("W")},
                                                                         {QStringLiteral("company_id"), m_companyId},
                                                                         {QStringLiteral("location"), m_marker + " w"}})
                                                     .select(QStringLiteral("id,title,status"))
                                                     .single()
                                                     .execute())
                                         .data.toObject();
        // The inserted row's generated id drives every later step, and its marker ending in " w"
        // keeps it out of the ownJobs reads.
        const QString id = inserted.value(QStringLiteral("id")).toString();
        QVERIFY(!id.isEmpty());
        QCOMPARE(inserted.value(QStringLiteral("status")).toString(), QStringLiteral("open"));  // backend default

        // Update without a representation answers no rows; with one, the changed row.
        const PostgrestResponse quiet = waitForTask(db().from(QStringLiteral("jobs"))
                                                        .update(QJsonObject{{QStringLiteral("salary"), 10}})
                                                        .eq(QStringLiteral("id"), id)
                                                        .execute());
        // Without select the update returns null data rather than an empty array.
        QVERIFY(quiet.data.isNull());
        const QJsonArray updated
            = waitForTask(db().from(QStringLiteral("jobs"))
                              .update(QJsonObject{{QStringLiteral("status"), QStringLiteral("closed")}})
                              .eq(QStringLiteral("id"), id)
                              .select(QStringLiteral("salary,status"))
                              .execute())
                  .data.toArray();
        QCOMPARE(updated.size(), 1);
        // The salary 10 from the quiet update is read back here, so the first update did take
        // effect.
        QCOMPARE(updated[0].toObject().value(QStringLiteral("salary")).toInt(), 10);
        QCOMPARE(updated[0].toObject().value(QStringLiteral("status")).toString(), QStringLiteral("closed"));

        // Upsert merging into the existing row, then one that leaves it alone.
        const QJsonObject merge{{QStringLiteral("id"), id},
                                {QStringLiteral("company_id"), m_companyId},
                                {QStringLiteral("title"), QStringLiteral("W2")}};
        // Upserting on the id conflict column merges the new title W2 into the existing row.
        waitForTask(db().from(QStringLiteral("jobs")).upsert(merge, QStringLiteral("id")).execute());
        QJsonObject ignored = merge;
        ignored.insert(QStringLiteral("title"), QStringLiteral("W3"));
        // The true third argument keeps the conflicting row unchanged, as the read below confirms:
        // the title stays W2, not W3.
        waitForTask(db().from(QStringLiteral("jobs")).upsert(ignored, QStringLiteral("id"), true).execute());
        const QJsonValue afterUpserts = waitForTask(db().from(QStringLiteral("jobs"))
                                                        .select(QStringLiteral("title"))
                                                        .eq(QStringLiteral("id"), id)
                                                        .single()
                                                        .execute())
                                            .data;
        QCOMPARE(afterUpserts.toObject().value(QStringLiteral("title")).toString(), QStringLiteral("W2"));

        // Delete returning the deleted row; afterwards it is gone.
        const QJsonArray deleted = waitForTask(db().from(QStringLiteral("jobs"))
                                                   .delete_()
                                                   .eq(QStringLiteral("id"), id)
                                                   .select(QStringLiteral("id"))
                                                   .execute())
                                       .data.toArray();
        // Delete with select returns the removed row, and the maybeSingle read after it must find
        // nothing.
        QCOMPARE(deleted.size(), 1);
        QVERIFY(waitForTask(db().from(QStringLiteral("jobs"))
                                .select(QStringLiteral("id"))
                                .eq(QStringLiteral("id"), id)
                                .maybeSingle()
                                .execute())
                    .data.isNull());
    }

    void upsertOnAUniqueConstraint()
    {
        // The same company and worker pair is written on every run of this test. The fresh company
        // id keeps it from clashing with earlier runs.
        const QJsonObject bookmark{{QStringLiteral("company_id"), m_companyId},
                                   {QStringLiteral("worker_id"), demo::workerArta.id}};
        // Both upserts target the unique pair with the true flag, so the second one leaves the row
        // as it is, and the count stays 1.
        for (int i = 0; i < 2; ++i)
            waitForTask(db().from(QStringLiteral("saved_workers"))
                            .upsert(bookmark, QStringLiteral("company_id,worker_id"), true)
                            .execute());
        const PostgrestResponse saved = waitForTask(db().from(QStringLiteral("saved_workers"))
                                                        .select(QStringLiteral("worker_id"), CountOption::exact)
                                                        .eq(QStringLiteral("company_id"), m_companyId)
                                                        .execute());
        QCOMPARE(saved.count, std::optional<qint64>(1));
        // A plain insert of the same pair breaks the unique constraint.
        try {
            waitForTask(db().from(QStringLiteral("saved_workers")).insert(bookmark).execute());
            QFAIL("a duplicate bookmark was accepted");
        } catch (const PostgrestException& e) {
            QCOMPARE(e.code(), QStringLiteral("23505"));
            QCOMPARE(e.status(), 409);
            QVERIFY(e.message().contains(QLatin1String("duplicate key")));
        }
    }

    void refusalsAndUnknownNamesAreTypedErrors()
    {
        try {
            // The insert names another company's id, so the row-level policy refuses it with code
            // 42501 and status 403.
            waitForTask(db().from(QStringLiteral("jobs"))
                            .insert(QJsonObject{{QStringLiteral("title"), QStringLiteral("Not mine")},
                                                {QStringLiteral("company_id"), demo::companyDardania.id}})
                            .execute());
            QFAIL("a job for another company was accepted");
        } catch (const PostgrestException& e) {
            QCOMPARE(e.code(), QStringLiteral("42501"));
            QCOMPARE(e.status(), 403);
            QVERIFY(e.message().contains(QLatin1String("violates row-level security")));
        }
        try {
            // An unknown table and an unknown procedure both surface as a PostgrestException with
            // status 404; neither is treated as an empty result.
            waitForTask(db().from(QStringLiteral("no_such_table")).select().execute());
            QFAIL("an unknown table was read");
        } catch (const PostgrestException& e) {
            QCOMPARE(e.status(), 404);
        }
        try {
            waitForTask(db().rpc(QStringLiteral("no_such_procedure")).execute());
            QFAIL("an unknown procedure was called");
        } catch (const PostgrestException& e) {
            QCOMPARE(e.status(), 404);
        }
    }

    void remoteProcedures()
    {
        // The company writes to a worker; the conversation list then holds that worker.
        waitForTask(db().from(QStringLiteral("messages"))
                        .insert(QJsonObject{{QStringLiteral("sender_id"), m_companyId},
                                            {QStringLiteral("receiver_id"), demo::workerBlerim.id},
                                            {QStringLiteral("content"), QStringLiteral("Hello from the REST test")}})
                        .execute());
        // This fresh company has sent exactly one message, so the procedure lists one
        // conversation, with the worker as the other side.
        const QJsonArray conversations
            = waitForTask(db().rpc(QStringLiteral("list_chat_conversations")).execute()).data.toArray();
        QCOMPARE(conversations.size(), 1);
        QCOMPARE(conversations[0].toObject().value(QStringLiteral("other_user_id")).toString(), demo::workerBlerim.id);
        // Filters apply to a procedure's rows as to a table's.
        const QJsonArray filtered = waitForTask(db().rpc(QStringLiteral("list_chat_conversations"))
                                                    .eq(QStringLiteral("other_user_id"), demo::workerArta.id)
                                                    .execute())
                                        .data.toArray();
        QVERIFY(filtered.isEmpty());
        // A procedure with an argument and no result.
        const PostgrestResponse marked
            = waitForTask(db().rpc(QStringLiteral("mark_conversation_read"),
                                   QJsonObject{{QStringLiteral("other_user_id"), demo::workerBlerim.id}})
                              .execute());
        // A procedure that returns nothing gives null data, like an update without a
        // representation.
        QVERIFY(marked.data.isNull());
    }

    void cleanupTestCase()
    {
        // m_company is null when arrange failed before creating it, and db() must not be reached
        // then. Jobs from the other tests are removed by company id; the hostile rows are already
        // gone.
        if (m_company)
            waitForTask(
                db().from(QStringLiteral("jobs")).delete_().eq(QStringLiteral("company_id"), m_companyId).execute());
    }
};

QTEST_GUILESS_MAIN(TestBackendPostgrest)
#include "tst_backend_postgrest.moc"
