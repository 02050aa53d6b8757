// The SQL builder over a hand-made catalogue: how embeds find their relationships, which names
// are refused with which error, and that no request text ever reaches the statement's text:
// values are bound, names are checked and quoted.

#include "rest/query_grammar.h"
#include "rest/rest_error.h"
#include "rest/schema_catalogue.h"
#include "rest/sql_builder.h"
#include "rest/sql_text.h"

#include <QtTest>

using namespace talvine::backend::rest;

namespace {

// Builds a catalogue column whose type defaults to text; every column these tests make has the
// last two fields fixed to false and no value.
Column col(const char* name, const char* type = "text")
{
    return Column{QString::fromLatin1(name), QString::fromLatin1(type), false, std::nullopt};
}

// Every relation is placed in schema public with the key defaulting to the single column id; the
// junction and one-to-one tables pass their own key, and the view passes an empty one that
// inferViewKeys fills in later.
Relation table(const char* name, QList<Column> columns, QStringList pk = {QStringLiteral("id")},
               Relation::Kind kind = Relation::Kind::table)
{
    Relation r;
    r.schema = QStringLiteral("public");
    r.name = QString::fromLatin1(name);
    r.kind = kind;
    r.columns = std::move(columns);
    r.primaryKey = std::move(pk);
    return r;
}

// Both ends sit in schema public, and the referenced columns default to id, which is the key of
// every table that makeCatalogue references.
ForeignKey fk(const char* name, const char* from, QStringList fromCols, const char* to,
              QStringList toCols = {QStringLiteral("id")})
{
    return ForeignKey{QString::fromLatin1(name), QStringLiteral("public"), QString::fromLatin1(from),
                      std::move(fromCols),       QStringLiteral("public"), QString::fromLatin1(to),
                      std::move(toCols)};
}

// users 1-n jobs 1-n applications n-1 users (twice); saved: users n-n jobs; settings: users 1-1;
// profiles: a view over users.
SchemaCatalogue makeCatalogue()
{
    SchemaCatalogue c;
    // Only public is listed, the schema that every relation and foreign key below uses.
    c.setSchemas({QStringLiteral("public")});
    c.addRelation(table("users", {col("id", "uuid"), col("full_name"), col("Odd Name")}));
    c.addRelation(
        table("jobs",
              {col("id", "uuid"), col("company_id", "uuid"), col("title"), col("status"), col("data", "jsonb"),
               col("tags", "text[]"), col("tsv", "tsvector"), col("created_at", "timestamp with time zone")}));
    c.addRelation(table("applications",
                        {col("id", "uuid"), col("job_id", "uuid"), col("user_id", "uuid"), col("company_id", "uuid"),
                         col("status"), col("created_at", "timestamp with time zone")}));
    // The key of saved is exactly its two foreign key columns, which is what lets users and jobs
    // reach each other through it as many-to-many.
    c.addRelation(table("saved", {col("user_id", "uuid"), col("job_id", "uuid")},
                        {QStringLiteral("user_id"), QStringLiteral("job_id")}));
    // The key of settings is its foreign key column, so at most one settings row exists per user
    // and both directions come out one-to-one.
    c.addRelation(table("settings", {col("user_id", "uuid"), col("theme")}, {QStringLiteral("user_id")}));
    // The view gets an empty key on purpose; viewTakesTheBaseKey checks that it receives id from
    // the column mapping below.
    c.addRelation(table("profiles", {col("id", "uuid"), col("full_name")}, {}, Relation::Kind::view));
    // This key from jobs to users gives users the direct one-to-many route to jobs that sits
    // beside the junction in the "direct and through a junction" row.
    c.addForeignKey(fk("jobs_company_id_fkey", "jobs", {"company_id"}, "users"));
    c.addForeignKey(fk("applications_job_id_fkey", "applications", {"job_id"}, "jobs"));
    // Two keys from applications to the same table make an unhinted embed of users ambiguous, both
    // in relationships_data and in the refusal with status 300.
    c.addForeignKey(fk("applications_user_id_fkey", "applications", {"user_id"}, "users"));
    c.addForeignKey(fk("applications_company_id_fkey", "applications", {"company_id"}, "users"));
    c.addForeignKey(fk("saved_user_id_fkey", "saved", {"user_id"}, "users"));
    c.addForeignKey(fk("saved_job_id_fkey", "saved", {"job_id"}, "jobs"));
    c.addForeignKey(fk("settings_user_id_fkey", "settings", {"user_id"}, "users"));
    // Each entry maps a view column to a base column; profiles.id stands for users.id, so the view
    // takes the key id and every foreign key that targets users also reaches profiles.
    c.inferViewKeys(
        {{"public", "profiles", "public", "users", "id"}, {"public", "profiles", "public", "users", "full_name"}});
    // Only these two types are registered, so a cast to any other name, even one that begins with
    // text, is refused.
    c.addType(QStringLiteral("pg_catalog"), QStringLiteral("text"));
    c.addType(QStringLiteral("pg_catalog"), QStringLiteral("int4"));
    return c;
}

// Turns a cardinality into the short tag that relationships_data writes in its expected strings.
QString cardinality(Relationship::Cardinality c)
{
    switch (c) {
    case Relationship::Cardinality::manyToOne:
        return QStringLiteral("m2o");
    case Relationship::Cardinality::oneToMany:
        return QStringLiteral("o2m");
    case Relationship::Cardinality::oneToOne:
        return QStringLiteral("o2o");
    case Relationship::Cardinality::manyToMany:
        return QStringLiteral("m2m");
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

// Placeholders as the QPSQL driver counts them: '?' outside quoted names and literals.
int placeholders(const QString& sql)
{
    // A quote opens on the first quote character and closes on the next copy of the same one, so a
    // doubled quote inside a literal closes and at once reopens it; a ? inside either kind of
    // quote is not counted.
    int n = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'?') {
            ++n;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        }
    }
    return n;
}

// What the driver's named-placeholder pass would take for a ":name" outside literals.
bool hasNamedPlaceholder(const QString& sql)
{
    // Only single quotes switch the literal state; a colon that follows another colon is skipped,
    // so a cast such as id::text is not taken as a name, while a lone colon followed by a letter
    // or digit is.
    bool inLiteral = false;
    // The loop stops one short of the end because it reads the character after the colon; a colon
    // in the last position cannot start a name.
    for (qsizetype i = 0; i + 1 < sql.size(); ++i) {
        if (sql.at(i) == u'\'')
            inLiteral = !inLiteral;
        if (!inLiteral && sql.at(i) == u':' && (i == 0 || sql.at(i - 1) != u':') && sql.at(i + 1).isLetterOrNumber())
            return true;
    }
    return false;
}

// Matches by substring on each value's string form, so a bound value that wraps the text, such as
// a like pattern or a whole JSON body, still counts.
bool paramsContain(const QVariantList& params, const QString& text)
{
    for (const QVariant& v : params)
        if (v.toString().contains(text))
            return true;
    return false;
}

// The texts mix quote characters, separators of the query grammar, placeholder marks, comment and
// dollar-quote signs and characters outside ASCII, so any of them written into the statement would
// show up in the text check.
QStringList hostileTexts()
{
    return {
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("x'); DROP TABLE jobs; --"),
        QStringLiteral("\" OR \"\"=\""),
        QStringLiteral("a),or(id.gt.0"),
        QStringLiteral("back\\slash'"),
        QStringLiteral("$1 ? :name ?"),
        QStringLiteral("1; SELECT pg_sleep(10)"),
        QStringLiteral("İş ünvanı 中文 🚀'"),
        QStringLiteral("*.*,()"),
        QStringLiteral("/* comment */ --"),
        QStringLiteral("$$ dollar $$"),
        QStringLiteral("E'\\x27'"),
    };
}

// Picks which QueryBuilder call build makes.
enum class Operation { read, insert, update, remove };

// Reads run against applications and writes against jobs; a first query pair whose key is @jobs
// moves a read to jobs.
Statement build(const SchemaCatalogue& cat, Operation op, const QList<std::pair<QString, QString>>& query,
                const QByteArray& body = {}, ReadOptions ro = {})
{
    const QueryBuilder b(cat);
    const Relation* rel = cat.relation(QStringLiteral("public"),
                                       op == Operation::read ? QStringLiteral("applications") : QStringLiteral("jobs"));
    if (op == Operation::read && query.size() && query.first().first == QLatin1String("@jobs"))
        rel = cat.relation(QStringLiteral("public"), QStringLiteral("jobs"));
    QList<std::pair<QString, QString>> q = query;
    // A first key that starts with @ is a marker for this helper alone and is removed before
    // parsing, so it never reaches the grammar.
    if (q.size() && q.first().first.startsWith(u'@'))
        q.removeFirst();
    const QueryParams params = parseQueryParams(q);
    // Every write is built with representation set.
    WriteOptions wo;
    wo.representation = true;
    switch (op) {
    case Operation::read:
        // Every read sets count, whatever the caller passed in.
        ro.count = true;
        return b.read(*rel, params, ro);
    case Operation::insert:
        // The body is checked against the relation and the columns parameter before the insert is
        // built; a failure there surfaces as a RestError in refusals.
        return b.insert(*rel, params, QueryBuilder::checkInsertBody(*rel, body, params.columns), wo);
    case Operation::update:
        // The update receives both the result of the body check and the raw body.
        return b.update(*rel, params, QueryBuilder::checkUpdateBody(*rel, body), body, wo);
    case Operation::remove:
        return b.remove(*rel, params, wo);
    }
    // Reached only for a value outside the four operations.
    return {};
}

}  // namespace

// Registering both types lets QTest::addColumn and QFETCH carry them in the data-driven tests.
Q_DECLARE_METATYPE(Operation)
using Query = QList<std::pair<QString, QString>>;
Q_DECLARE_METATYPE(Query)

class TestSqlBuilder : public QObject {
    Q_OBJECT

private slots:
    // Lowercase letters, capitals and underscores leave a name in plain double quotes; any other
    // character switches to the U& form, where that character becomes a backslash and four hex
    // digits and a code point beyond 16 bits becomes \+ with six digits.
    void quoting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "full_name"
                               << "\"full_name\"";
        QTest::newRow("capitals") << "Odd"
                                  << "\"Odd\"";
        // The users table has this column, so a column or alias with a space is written in this
        // form.
        QTest::newRow("space") << "Odd Name"
                               << "U&\"Odd\\0020Name\"";
        QTest::newRow("quote") << "a\"b"
                               << "U&\"a\\0022b\"";
        QTest::newRow("backslash") << "a\\b"
                                   << "U&\"a\\005cb\"";
        // Colon and question mark are escaped, so neither placeholders nor hasNamedPlaceholder can
        // find them inside a quoted name.
        QTest::newRow("colon and question mark") << "a:b?"
                                                 << "U&\"a\\003ab\\003f\"";
        QTest::newRow("non-ascii") << "İş"
                                   << "U&\"\\0130\\015f\"";
        // The code point U+1F680 is written whole, as \+01f680, rather than as two surrogate
        // halves.
        QTest::newRow("outside the basic plane") << "🚀"
                                                 << "U&\"\\+01f680\"";
    }
    void quoting()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(quoteIdentifier(name), expected);
    }

    // Each expected entry reads cardinality, target and constraint; for many-to-many the last word
    // is the junction table's name.
    void relationships_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("many-to-one") << "applications"
                                     << "jobs"
                                     << "" << QStringList{"m2o jobs applications_job_id_fkey"};
        QTest::newRow("one-to-many") << "jobs"
                                     << "applications"
                                     << "" << QStringList{"o2m applications applications_job_id_fkey"};
        // Both keys come back, in the order they were added to the catalogue.
        QTest::newRow("two keys to one table")
            << "applications"
            << "users"
            << "" << QStringList{"m2o users applications_user_id_fkey", "m2o users applications_company_id_fkey"};
        QTest::newRow("hint by column") << "applications"
                                        << "users"
                                        << "user_id" << QStringList{"m2o users applications_user_id_fkey"};
        QTest::newRow("hint by constraint")
            << "applications"
            << "users"
            << "applications_company_id_fkey" << QStringList{"m2o users applications_company_id_fkey"};
        // The name may be a foreign key column: job_id reaches jobs through the key that uses that
        // column.
        QTest::newRow("by column name") << "applications"
                                        << "job_id"
                                        << "" << QStringList{"m2o jobs applications_job_id_fkey"};
        // The view comes back beside the table because profiles.id maps to users.id, which the key
        // targets.
        QTest::newRow("to a table and a view over it")
            << "jobs"
            << "company_id"
            << "" << QStringList{"m2o users jobs_company_id_fkey", "m2o profiles jobs_company_id_fkey"};
        QTest::newRow("one-to-one") << "users"
                                    << "settings"
                                    << "" << QStringList{"o2o settings settings_user_id_fkey"};
        QTest::newRow("one-to-one back") << "settings"
                                         << "users"
                                         << "" << QStringList{"o2o users settings_user_id_fkey"};
        // The direct key from jobs to users and the junction saved both lead there.
        QTest::newRow("direct and through a junction")
            << "users"
            << "jobs"
            << "" << QStringList{"o2m jobs jobs_company_id_fkey", "m2m jobs saved"};
        QTest::newRow("junction hint") << "users"
                                       << "jobs"
                                       << "saved" << QStringList{"m2m jobs saved"};
        // The hint user_id narrows the route to profiles down to the key that goes through that
        // column.
        QTest::newRow("view keys") << "applications"
                                   << "profiles"
                                   << "user_id" << QStringList{"m2o profiles applications_user_id_fkey"};
        QTest::newRow("view to table") << "profiles"
                                       << "jobs"
                                       << "jobs_company_id_fkey" << QStringList{"o2m jobs jobs_company_id_fkey"};
        QTest::newRow("unrelated") << "saved"
                                   << "settings"
                                   << "" << QStringList{};
        // A hint that belongs to none of the keys between the two relations leaves the list empty.
        QTest::newRow("wrong hint") << "applications"
                                    << "jobs"
                                    << "user_id" << QStringList{};
    }
    // Tags are joined into strings so that count and order are compared in a single QCOMPARE.
    void relationships()
    {
        QFETCH(QString, parent);
        QFETCH(QString, name);
        QFETCH(QString, hint);
        QFETCH(QStringList, expected);
        const SchemaCatalogue cat = makeCatalogue();
        QStringList got;
        for (const Relationship& r : cat.relationships(*cat.relation(QStringLiteral("public"), parent), name, hint))
            got.append(cardinality(r.cardinality) + QLatin1Char(' ') + r.target->name + QLatin1Char(' ')
                       + r.constraintName());
        QCOMPARE(got, expected);
    }

    // profiles was added with an empty key; id comes from the column mapping in makeCatalogue.
    void viewTakesTheBaseKey()
    {
        const SchemaCatalogue cat = makeCatalogue();
        QCOMPARE(cat.relation(QStringLiteral("public"), QStringLiteral("profiles"))->primaryKey, QStringList{"id"});
    }

    // Each request text lands in the bound values only; the statement's text holds none of it and
    // exactly one placeholder per value.
    void hostileTextIsBound_data()
    {
        QTest::addColumn<Operation>("op");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("hostile");  // must not appear in the statement's text
        QTest::addColumn<QString>("bound");  // must appear in a bound value ("" for a name)
        using Q = Query;
        int i = 0;
        for (const QString& h : hostileTexts()) {
            // Wraps the text in double quotes for the grammar, escaping backslashes first so the
            // backslashes added for quotes are not doubled; a"b becomes "a\"b".
            const QString quoted = QLatin1Char('"')
                + QString(h)
                      .replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                      .replace(QLatin1Char('"'), QLatin1String("\\\""))
                + QLatin1Char('"');
            // An insert or update body with the text as the title.
            const QByteArray json
                = QJsonDocument(QJsonObject{{QStringLiteral("title"), h}}).toJson(QJsonDocument::Compact);
            // Closing parentheses are dropped so the text cannot end the wfts( ) argument early.
            const QString language = QString(h).remove(u')');
            // The index i keeps the row names unique across the texts.
            auto row = [&](const char* what) {
                return qPrintable(QStringLiteral("%1 %2").arg(QString::fromLatin1(what)).arg(i));
            };
            QTest::newRow(row("eq")) << Operation::read << Q{{"status", "eq." + h}} << QByteArray() << h << h;
            // The bound pattern has each * turned into %, so the text *.*,() is bound as %.%,().
            QTest::newRow(row("not like")) << Operation::read << Q{{"status", "not.like." + h}} << QByteArray() << h
                                           << QString(h).replace(u'*', u'%');
            QTest::newRow(row("in")) << Operation::read << Q{{"status", "in.(" + quoted + ",x)"}} << QByteArray() << h
                                     << h;
            QTest::newRow(row("or")) << Operation::read << Q{{"or", "(status.eq." + quoted + ",id.is.null)"}}
                                     << QByteArray() << h << h;
            QTest::newRow(row("embedded filter"))
                << Operation::read << Q{{"select", "id,jobs(title)"}, {"jobs.title", "eq." + h}} << QByteArray() << h
                << h;
            QTest::newRow(row("embedded or"))
                << Operation::read << Q{{"select", "id,jobs!inner(title)"}, {"jobs.or", "(title.eq." + quoted + ")"}}
                << QByteArray() << h << h;
            QTest::newRow(row("json key"))
                << Operation::read << Q{{"@jobs", ""}, {"select", "data->" + quoted}, {"data->>" + quoted, "eq.1"}}
                << QByteArray() << h << h;
            // A quoted alias becomes a quoted name, not a value, so nothing is expected among the
            // bound values; the text check still requires that the raw text is absent.
            QTest::newRow(row("alias")) << Operation::read << Q{{"select", quoted + ":id," + quoted + ":jobs(id)"}}
                                        << QByteArray() << h << QString();
            // Both the language and the search text are bound; the language is what the row
            // checks.
            QTest::newRow(row("text search"))
                << Operation::read << Q{{"@jobs", ""}, {"tsv", "wfts(" + language + ")." + h}} << QByteArray()
                << language << language;
            // The bound value is expected to contain the quoted form of the text.
            QTest::newRow(row("contains"))
                << Operation::read << Q{{"@jobs", ""}, {"tags", "cs.{" + quoted + "}"}} << QByteArray() << h << quoted;
            // The whole JSON body is expected inside a bound value.
            QTest::newRow(row("insert")) << Operation::insert << Q{} << json << h << QString::fromUtf8(json);
            QTest::newRow(row("update")) << Operation::update << Q{{"title", "eq." + h}} << json << h << h;
            QTest::newRow(row("delete")) << Operation::remove << Q{{"title", "neq." + h}} << QByteArray() << h << h;
            ++i;
        }
    }
    void hostileTextIsBound()
    {
        QFETCH(Operation, op);
        QFETCH(Query, query);
        QFETCH(QByteArray, body);
        QFETCH(QString, hostile);
        QFETCH(QString, bound);
        const SchemaCatalogue cat = makeCatalogue();
        const Statement st = build(cat, op, query, body);
        // The first check is the one every row needs: the request text must not appear in the
        // statement's text.
        QVERIFY2(!st.sql.text.contains(hostile), qPrintable(st.sql.text));
        // Rows for aliases carry an empty bound text and skip the value check.
        if (!bound.isEmpty())
            QVERIFY2(paramsContain(st.sql.params, bound), qPrintable(st.sql.text));
        // Each bound value needs exactly one ? outside quotes, or the driver would pair values
        // with the wrong positions.
        QCOMPARE(placeholders(st.sql.text), st.sql.params.size());
        QVERIFY2(!hasNamedPlaceholder(st.sql.text), qPrintable(st.sql.text));
    }

    // A quoted alias becomes a name, and no name of a request is written as itself.
    void aliasesAreEscapedNames()
    {
        const SchemaCatalogue cat = makeCatalogue();
        // The grammar turns the escaped quote inside the alias into a real quote, so the alias is
        // one name that holds a quote, spaces and two dashes.
        const Statement st = build(cat, Operation::read, {{"select", "\"a\\\" FROM users --\":id"}});
        // \0022 is the quote, \0020 each space and \002d each dash, so the alias stays a single
        // quoted name.
        QVERIFY(st.sql.text.contains(QStringLiteral("AS U&\"a\\0022\\0020FROM\\0020users\\0020\\002d\\002d\"")));
        QCOMPARE(placeholders(st.sql.text), st.sql.params.size());
    }

    // Each row expects build to throw a RestError with the given status and code.
    void refusals_data()
    {
        QTest::addColumn<Operation>("op");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        using Q = Query;
        QTest::newRow("unknown column") << Operation::read << Q{{"select", "id,nope"}} << QByteArray() << 400
                                        << "42703";
        QTest::newRow("unknown filter column")
            << Operation::read << Q{{"nope", "eq.1"}} << QByteArray() << 400 << "42703";
        QTest::newRow("unknown order column")
            << Operation::read << Q{{"order", "nope.desc"}} << QByteArray() << 400 << "42703";
        // title is a column of jobs, not of applications, the relation a read runs against by
        // default.
        QTest::newRow("column of the embed on the parent")
            << Operation::read << Q{{"select", "id,title"}} << QByteArray() << 400 << "42703";
        QTest::newRow("unknown embed") << Operation::read << Q{{"select", "*,nope(*)"}} << QByteArray() << 400
                                       << "PGRST200";
        // applications has two keys to users, so the plain embed is refused with status 300.
        QTest::newRow("ambiguous embed") << Operation::read << Q{{"select", "*,users(*)"}} << QByteArray() << 300
                                         << "PGRST201";
        QTest::newRow("unknown embedded column")
            << Operation::read << Q{{"select", "*,jobs(nope)"}} << QByteArray() << 400 << "42703";
        QTest::newRow("filter on an unselected embed")
            << Operation::read << Q{{"jobs.status", "eq.open"}} << QByteArray() << 400 << "PGRST108";
        QTest::newRow("order on an unselected embed")
            << Operation::read << Q{{"order", "jobs(title)"}} << QByteArray() << 400 << "PGRST108";
        // jobs to applications is one-to-many, and that spread is refused.
        QTest::newRow("spread of many") << Operation::read << Q{{"@jobs", ""}, {"select", "...applications(id)"}}
                                        << QByteArray() << 400 << "PGRST119";
        QTest::newRow("related order on many")
            << Operation::read << Q{{"@jobs", ""}, {"select", "*,applications(id)"}, {"order", "applications(id)"}}
            << QByteArray() << 400 << "PGRST118";
        QTest::newRow("unknown cast") << Operation::read << Q{{"select", "id::nosuchtype"}} << QByteArray() << 400
                                      << "42704";
        // text1 is not among the types makeCatalogue registers, although it begins with text.
        QTest::newRow("cast by a hostile type")
            << Operation::read << Q{{"select", "id::text1"}} << QByteArray() << 400 << "42704";
        // The same embed appearing twice without an alias is refused.
        QTest::newRow("same embed twice")
            << Operation::read << Q{{"select", "jobs(id),jobs(title)"}} << QByteArray() << 400 << "PGRST100";
        QTest::newRow("alias with a control character")
            << Operation::read << Q{{"select", "\"a\nb\":id"}} << QByteArray() << 400 << "PGRST100";
        QTest::newRow("insert unknown column")
            << Operation::insert << Q{} << QByteArray("{\"nope\":1}") << 400 << "PGRST204";
        QTest::newRow("insert keys differ")
            << Operation::insert << Q{} << QByteArray("[{\"title\":\"a\"},{\"status\":\"b\"}]") << 400 << "PGRST102";
        QTest::newRow("insert not json") << Operation::insert << Q{} << QByteArray("{title:") << 400 << "PGRST102";
        QTest::newRow("insert scalar") << Operation::insert << Q{} << QByteArray("[1]") << 400 << "PGRST102";
        // The columns parameter names nope even though the body holds only title, and the insert
        // is refused.
        QTest::newRow("insert unknown columns parameter") << Operation::insert << Q{{"columns", "title,nope"}}
                                                          << QByteArray("[{\"title\":\"a\"}]") << 400 << "PGRST204";
        QTest::newRow("update with an array")
            << Operation::update << Q{} << QByteArray("[{\"title\":\"a\"}]") << 400 << "PGRST102";
        QTest::newRow("update unknown column")
            << Operation::update << Q{} << QByteArray("{\"nope\":1}") << 400 << "PGRST204";
        // Both deletes and updates refuse paging parameters.
        QTest::newRow("delete with a limit")
            << Operation::remove << Q{{"status", "eq.open"}, {"limit", "1"}} << QByteArray() << 400 << "PGRST100";
        QTest::newRow("update with an offset")
            << Operation::update << Q{{"offset", "1"}} << QByteArray("{\"title\":\"a\"}") << 400 << "PGRST100";
        QTest::newRow("delete unknown filter column")
            << Operation::remove << Q{{"nope", "eq.1"}} << QByteArray() << 400 << "42703";
    }
    // QFAIL is reached only if build returns normally; an exception of another type escapes the
    // test.
    void refusals()
    {
        QFETCH(Operation, op);
        QFETCH(Query, query);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        const SchemaCatalogue cat = makeCatalogue();
        try {
            build(cat, op, query, body);
            QFAIL("built");
        } catch (const RestError& e) {
            QCOMPARE(e.code(), code);
            QCOMPARE(e.status(), status);
        }
    }

    // Range and limit combine as an overlap: limit 10 from offset 0 covers rows 0 to 9, the header
    // 5-30 covers 5 to 30, so offset 5 and limit 5 are bound.
    void pagingMeetsTheRangeHeader_data()
    {
        QTest::addColumn<Query>("query");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QVariantList>("paging");  // the last bound values: limit, offset
        using Q = Query;
        QTest::newRow("limit and offset")
            << Q{{"limit", "20"}, {"offset", "40"}} << QByteArray() << qint64(40) << QVariantList{20, 40};
        // 10-19 gives offset 10 and limit 19 - 10 + 1 = 10.
        QTest::newRow("range header") << Q{} << QByteArray("10-19") << qint64(10) << QVariantList{10, 10};
        // An open range binds one value.
        QTest::newRow("open range") << Q{} << QByteArray("5-") << qint64(5) << QVariantList{5};
        QTest::newRow("both: the overlap")
            << Q{{"limit", "10"}} << QByteArray("5-30") << qint64(5) << QVariantList{5, 5};
        QTest::newRow("limit zero") << Q{{"limit", "0"}} << QByteArray() << qint64(0) << QVariantList{0};
    }
    void pagingMeetsTheRangeHeader()
    {
        QFETCH(Query, query);
        QFETCH(QByteArray, range);
        QFETCH(qint64, offset);
        QFETCH(QVariantList, paging);
        const SchemaCatalogue cat = makeCatalogue();
        ReadOptions ro;
        if (!range.isEmpty())
            ro.range = parseRangeHeader(range);
        // With count off, the only bound values are the paging ones, which the last comparison
        // relies on.
        ro.count = false;
        const QueryBuilder b(cat);
        const Statement st
            = b.read(*cat.relation(QStringLiteral("public"), QStringLiteral("jobs")), parseQueryParams(query), ro);
        QCOMPARE(st.offset, offset);
        QVariantList tail = st.sql.params.mid(st.sql.params.size() - paging.size());
        // Both sides are turned into long long so that integers bound as other types still compare
        // equal.
        for (QVariant& v : tail)
            v = v.toLongLong();
        for (QVariant& v : paging)
            v = v.toLongLong();
        QCOMPARE(tail, paging);
        QCOMPARE(st.sql.params.size(), paging.size());
    }
};

QTEST_GUILESS_MAIN(TestSqlBuilder)
#include "tst_sql_builder.moc"
