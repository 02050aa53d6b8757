/*
 * Turns parsed request parameters into SQL statements for reads, inserts, updates, deletes and
 * function calls, checking every column, relationship and cast name against the SchemaCatalogue.
 * An Emitter walks the select tree level by level. Each level becomes a SELECT over a Source.
 * Embeds are joined as LEFT JOIN LATERAL subqueries aggregated to JSON, filters become WHERE
 * terms, and inner or is-null embeds become EXISTS tests. readStatement, and writeStatement when
 * rows are returned, wrap the top level into one row of total_count, page_count, body (the page as
 * JSON array text) and inserted_count. The Emitter records each resource path it visits, and
 * checkPathsUsed, called last, refuses parameters aimed at paths the select never reached.
 */
#include "rest/sql_builder.h"

#include "rest/rest_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace talvine::backend::rest {

namespace {

// Gives the "schema"."name" form used for every table, junction, row type and function reference
// in the emitted SQL.
QString qualified(const QString& schema, const QString& name)
{
    return quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(name);
}

QString qualified(const Relation& r)
{
    return qualified(r.schema, r.name);
}

// 42703 is PostgreSQL's undefined_column code, so a bad column name reports the same code whether
// this builder or the database rejects it.
[[noreturn]] void columnMissing(const QString& table, const QString& column)
{
    throw RestError(400, QStringLiteral("42703"), QStringLiteral("column %1.%2 does not exist").arg(table, column));
}

// Raised when a filter, order, limit or related order names a path that no embed of the select
// produced; the hint points the client at the select parameter.
[[noreturn]] void notEmbedded(const QString& path)
{
    throw RestError(400, QStringLiteral("PGRST108"),
                    QStringLiteral("'%1' is not an embedded resource in this request").arg(path), QJsonValue::Null,
                    QStringLiteral("Verify that '%1' is included in the 'select' query parameter.").arg(path));
}

// Output names become quoted column aliases and JSON keys. Characters below 0x20 and DEL are
// refused, and so are empty names, all as PGRST100 parse errors.
void checkOutputName(const QString& name)
{
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            throw RestError(400, QStringLiteral("PGRST100"), QStringLiteral("\"failed to parse select parameter\""),
                            QStringLiteral("a name may not hold control characters"));
    if (name.isEmpty())
        throw RestError(400, QStringLiteral("PGRST100"), QStringLiteral("\"failed to parse select parameter\""),
                        QStringLiteral("an empty name"));
}

// Wording used in the details of the PGRST201 ambiguity error; the trailing empty return covers a
// value outside the enum.
QString cardinalityName(Relationship::Cardinality c)
{
    switch (c) {
    case Relationship::Cardinality::manyToOne:
        return QStringLiteral("many-to-one");
    case Relationship::Cardinality::oneToMany:
        return QStringLiteral("one-to-many");
    case Relationship::Cardinality::oneToOne:
        return QStringLiteral("one-to-one");
    case Relationship::Cardinality::manyToMany:
        return QStringLiteral("many-to-many");
    }
    return {};
}

// The rows a level reads: a table, a view, a function's result or the rows just written.
struct Source {
    const Relation* relation = nullptr;  // relationships start here; null for plain results
    QString name;  // for messages
    // The columns a field may name; fieldRef checks every reference against this list, not against
    // the relation.
    QList<Column> columns;
    SqlFragment from;  // everything after FROM, ending with the alias
    // Every column reference of the level is qualified with this alias; the top level uses t0.
    QString alias;
};

// The Source keeps a pointer to r and copies its columns, so r must outlive the Source. Example:
// relation public.jobs with alias t3 gives the FROM text "public"."jobs" AS "t3".
Source relationSource(const Relation& r, const QString& alias)
{
    Source s;
    s.relation = &r;
    s.name = r.name;
    s.columns = r.columns;
    s.from << qualified(r) << " AS " << quoteIdentifier(alias);
    s.alias = alias;
    return s;
}

// An embed of one level: a pointer into the caller's select items, which must outlive the level
// call, and the resolved relationship. Embeds are kept by output name so is-null filters and
// related ordering can find them.
struct Embed {
    const SelectItem* item = nullptr;
    Relationship relationship;
};

// One Emitter serves one statement. All its levels share m_params, the visited paths and the alias
// counter. Because of that sharing, a read's rows level and count level never reuse an alias.
class Emitter {
public:
    // rows selects columns and embeds; exists yields SELECT 1 for EXISTS tests; count yields
    // SELECT count(*) for the total. Only rows mode emits laterals, ordering and paging.
    enum class Mode { rows, exists, count };
    struct Paging {
        // With apply false, ORDER BY, LIMIT and OFFSET are all skipped, which is how
        // writeStatement reads back written rows.
        bool apply = true;
        std::optional<qint64> limit, offset;  // top level; embeds read their own parameters
    };

    Emitter(const SchemaCatalogue& catalogue, const QueryParams& params) : m_catalogue(catalogue), m_params(params) {}

    // The counter is pre-incremented and shared by the whole statement, giving t1, e2, j3 and so
    // on. Nested subqueries therefore never clash, and the counter never yields t0, which the top
    // level takes.
    QString alias(char prefix) { return QString(QLatin1Char(prefix)) + QString::number(++m_counter); }

    // SELECT ... FROM source ... for one level of the select tree and, recursively, its embeds.
    SqlFragment level(const Source& src, const QList<SelectItem>& items, const QString& path, const SqlFragment& join,
                      Mode mode, const Paging& paging, bool ownConditions = true);
    // The top level's own filters, AND-ed (for updates and deletes).
    SqlFragment conditionsOf(const Source& src, const QString& path);
    // Every filter, order or limit names an embed of the select.
    void checkPathsUsed() const
    {
        // The empty key is the top level and is always accepted. The visited set is filled by
        // paramsAt and by filter-only embeds, so this must run after every level has been emitted.
        for (auto it = m_params.resources.constBegin(); it != m_params.resources.constEnd(); ++it)
            if (!it.key().isEmpty() && !m_visited.contains(it.key()))
                notEmbedded(it.key());
    }

private:
    SqlFragment fieldRef(const Source& src, const Field& field);
    SqlFragment filter(const Source& src, const Filter& f);
    SqlFragment condition(const Source& src, const Condition& c);
    Relationship resolve(const Source& src, const SelectItem& item) const;
    SqlFragment joinCondition(const Relationship& r, const QString& parent, const QString& child);
    SqlFragment existsEmbed(const Source& src, const Embed& e, const QString& path);
    // Marks the path as visited even when the request gave it no parameters. A static empty set is
    // returned in that case, so callers can always read conditions, order and limits.
    const ResourceParams& paramsAt(const QString& path)
    {
        m_visited.insert(path);
        static const ResourceParams none;
        const auto it = m_params.resources.constFind(path);
        return it == m_params.resources.constEnd() ? none : *it;
    }

    const SchemaCatalogue& m_catalogue;
    const QueryParams& m_params;
    QSet<QString> m_visited;
    int m_counter = 0;
};

// The name is checked against the source's columns first, so a bad name fails with 42703 before
// any SQL is built. Example: field data with steps -> key "a" and ->> index 0 gives ("t0"."data"
// -> 'a' ->> 0), with 'a' bound as text and 0 as int. The parentheses keep the whole path one
// operand for the operator or cast that follows.
SqlFragment Emitter::fieldRef(const Source& src, const Field& field)
{
    bool known = false;
    for (const Column& c : src.columns)
        if (c.name == field.name) {
            known = true;
            break;
        }
    if (!known)
        columnMissing(src.name, field.name);
    SqlFragment f;
    if (!field.path.isEmpty())
        f << "(";
    f << quoteIdentifier(src.alias) << "." << quoteIdentifier(field.name);
    for (const JsonStep& step : field.path) {
        f << (step.asText ? "->>" : "->");
        // Index steps are bound as int, so -> picks an array element; keys are bound as text, so
        // -> picks an object member.
        if (step.isIndex)
            f.bind(step.key.toLongLong(), QLatin1String("int"));
        else
            f.bind(step.key, QLatin1String("text"));
    }
    if (!field.path.isEmpty())
        f << ")";
    return f;
}

SqlFragment Emitter::filter(const Source& src, const Filter& f)
{
    SqlFragment e;
    const SqlFragment ref = fieldRef(src, f.field);
    // Turns each * into %, so a*b sends the pattern a%b; every other character, including _,
    // passes unchanged.
    auto likePattern = [](QString v) { return v.replace(QLatin1Char('*'), QLatin1Char('%')); };
    // Writes ref op value, or ref op ANY (value) / ALL (value) when a quantifier is set, where the
    // value is expected to be an array literal. Unlike the JSON path steps, the value is bound
    // with no type name.
    auto compare = [&](const char* op, const QString& value) {
        e << ref << " " << op << " ";
        if (f.quantifier == Quantifier::none) {
            e.bind(value);
        } else {
            e << (f.quantifier == Quantifier::any ? "ANY (" : "ALL (");
            e.bind(value);
            e << ")";
        }
    };
    switch (f.op) {
    case FilterOp::eq:
        compare("=", f.value);
        break;
    case FilterOp::neq:
        compare("<>", f.value);
        break;
    case FilterOp::gt:
        compare(">", f.value);
        break;
    case FilterOp::gte:
        compare(">=", f.value);
        break;
    case FilterOp::lt:
        compare("<", f.value);
        break;
    case FilterOp::lte:
        compare("<=", f.value);
        break;
    case FilterOp::like:
        compare("LIKE", likePattern(f.value));
        break;
    case FilterOp::ilike:
        compare("ILIKE", likePattern(f.value));
        break;
    case FilterOp::match:
        compare("~", f.value);
        break;
    case FilterOp::imatch:
        compare("~*", f.value);
        break;
    case FilterOp::cs:
        compare("@>", f.value);
        break;
    case FilterOp::cd:
        compare("<@", f.value);
        break;
    case FilterOp::ov:
        compare("&&", f.value);
        break;
    case FilterOp::sl:
        compare("<<", f.value);
        break;
    case FilterOp::sr:
        compare(">>", f.value);
        break;
    case FilterOp::nxl:
        compare("&>", f.value);
        break;
    case FilterOp::nxr:
        compare("&<", f.value);
        break;
    case FilterOp::adj:
        compare("-|-", f.value);
        break;
    // Unlike neq, IS DISTINCT FROM is true when exactly one side is NULL and false when both are
    // NULL.
    case FilterOp::isdistinct:
        e << ref << " IS DISTINCT FROM ";
        e.bind(f.value);
        break;
    // The right side comes from the IsValue enum, not from request text, so nothing is bound here.
    case FilterOp::is:
        e << ref;
        switch (f.isValue) {
        case IsValue::null:
            e << " IS NULL";
            break;
        case IsValue::notNull:
            e << " IS NOT NULL";
            break;
        case IsValue::isTrue:
            e << " IS TRUE";
            break;
        case IsValue::isFalse:
            e << " IS FALSE";
            break;
        case IsValue::unknown:
            e << " IS UNKNOWN";
            break;
        }
        break;
    // An empty list writes FALSE, since IN () is not valid SQL. An empty in filter matches no row,
    // and its negation matches every row.
    case FilterOp::in:
        if (f.list.isEmpty()) {
            e << "FALSE";
            break;
        }
        e << ref << " IN (";
        for (qsizetype i = 0; i < f.list.size(); ++i) {
            if (i)
                e << ", ";
            e.bind(f.list.at(i));
        }
        e << ")";
        break;
    case FilterOp::fts:
    case FilterOp::plfts:
    case FilterOp::phfts:
    // Emits ref @@ fn(config, query). Example: language english and value cat give ref @@
    // to_tsquery(english bound as regconfig, cat bound as text). Without a language, only the
    // query argument is passed.
    case FilterOp::wfts: {
        const char* fn = f.op == FilterOp::fts ? "to_tsquery("
            : f.op == FilterOp::plfts          ? "plainto_tsquery("
            : f.op == FilterOp::phfts          ? "phraseto_tsquery("
                                               : "websearch_to_tsquery(";
        e << ref << " @@ " << fn;
        if (!f.language.isEmpty()) {
            e.bind(f.language, QLatin1String("regconfig"));
            e << ", ";
        }
        e.bind(f.value, QLatin1String("text"));
        e << ")";
        break;
    }
    }
    // Negation wraps the whole expression, so a negated eq with ANY becomes NOT (x = ANY (...)),
    // which is not the same as x <> ANY (...).
    if (!f.negated)
        return e;
    SqlFragment n;
    n << "NOT (" << e << ")";
    return n;
}

// Recurses through the condition tree. A group's children are joined with AND for all and OR
// otherwise, and the group is always parenthesised, so nested and/or keep their grouping inside
// the surrounding AND.
SqlFragment Emitter::condition(const Source& src, const Condition& c)
{
    if (c.kind == Condition::Kind::filter)
        return filter(src, c.filter);
    SqlFragment e;
    e << (c.negated ? "NOT (" : "(");
    for (qsizetype i = 0; i < c.children.size(); ++i) {
        if (i)
            e << (c.kind == Condition::Kind::all ? " AND " : " OR ");
        e << condition(src, c.children.at(i));
    }
    e << ")";
    return e;
}

// Relationships start from a catalogue relation, so a Source without one, such as a function's OUT
// columns or a composite row type, fails with PGRST200. No match also fails with PGRST200, with
// the details naming the hint when one was given. More than one match fails with status 300 and
// PGRST201.
Relationship Emitter::resolve(const Source& src, const SelectItem& item) const
{
    const QString parent = src.name;
    if (!src.relation)
        throw RestError(400, QStringLiteral("PGRST200"),
                        QStringLiteral("Could not find a relationship between '%1' and '%2' in the schema cache")
                            .arg(parent, item.relation));
    const QList<Relationship> found = m_catalogue.relationships(*src.relation, item.relation, item.hint);
    if (found.isEmpty()) {
        const QString details = item.hint.isEmpty()
            ? QStringLiteral("Searched for a foreign key relationship between '%1' and '%2' in the schema '%3', but no "
                             "matches were found.")
                  .arg(parent, item.relation, src.relation->schema)
            : QStringLiteral("Searched for a foreign key relationship between '%1' and '%2' using the hint '%4' in the "
                             "schema '%3', but no matches were found.")
                  .arg(parent, item.relation, src.relation->schema, item.hint);
        throw RestError(400, QStringLiteral("PGRST200"),
                        QStringLiteral("Could not find a relationship between '%1' and '%2' in the schema cache")
                            .arg(parent, item.relation),
                        details);
    }
    if (found.size() > 1) {
        QJsonArray details;
        QStringList options;
        // Each candidate is listed with its cardinality and keys. Many-to-many candidates name the
        // junction and both of its foreign keys.
        for (const Relationship& r : found) {
            const ForeignKey& k = r.key;
            QString rel;
            if (r.cardinality == Relationship::Cardinality::manyToMany)
                rel = QStringLiteral("%1 using %2 and %3").arg(r.junction->name, r.junctionKey.name, r.key.name);
            else
                rel = QStringLiteral("%1 using %2(%3) and %4(%5)")
                          .arg(k.name, k.fromTable, k.fromColumns.join(QStringLiteral(", ")), k.toTable,
                               k.toColumns.join(QStringLiteral(", ")));
            details.append(
                QJsonObject{{QStringLiteral("cardinality"), cardinalityName(r.cardinality)},
                            {QStringLiteral("embedding"), QStringLiteral("%1 with %2").arg(parent, r.target->name)},
                            {QStringLiteral("relationship"), rel}});
            // Suggests the embed name with a hint that picks this candidate, for example
            // 'companies!jobs_company_id_fkey', or the junction's name for many-to-many.
            options.append(QStringLiteral("'%1!%2'").arg(item.relation, r.constraintName()));
        }
        throw RestError(
            300, QStringLiteral("PGRST201"),
            QStringLiteral("Could not embed because more than one relationship was found for '%1' and '%2'")
                .arg(parent, item.relation),
            details,
            QStringLiteral(
                "Try changing '%1' to one of the following: %2. Find the desired relationship in the 'details' key.")
                .arg(item.relation, options.join(QStringLiteral(", "))));
    }
    return found.first();
}

// Column pairs match by position in fromColumns and toColumns. With keyOnParent the child's
// referenced column equals the parent's referencing one. Example: parent jobs (t0) with company_id
// referencing companies.id, child alias t1, gives "t1"."id" = "t0"."company_id". Otherwise the
// sides swap.
SqlFragment Emitter::joinCondition(const Relationship& r, const QString& parent, const QString& child)
{
    const QString p = quoteIdentifier(parent);
    const QString c = quoteIdentifier(child);
    SqlFragment j;
    // key links junction to child and junctionKey links junction to parent. Testing through EXISTS
    // keeps each child row once, even when several junction rows link the same pair. The junction
    // alias draws from the shared counter.
    if (r.cardinality == Relationship::Cardinality::manyToMany) {
        const QString jn = quoteIdentifier(alias('j'));
        j << "EXISTS (SELECT 1 FROM " << qualified(*r.junction) << " AS " << jn << " WHERE ";
        for (qsizetype i = 0; i < r.key.fromColumns.size(); ++i)
            j << (i ? " AND " : "") << jn << "." << quoteIdentifier(r.key.fromColumns.at(i)) << " = " << c << "."
              << quoteIdentifier(r.key.toColumns.at(i));
        for (qsizetype i = 0; i < r.junctionKey.fromColumns.size(); ++i)
            j << " AND " << jn << "." << quoteIdentifier(r.junctionKey.fromColumns.at(i)) << " = " << p << "."
              << quoteIdentifier(r.junctionKey.toColumns.at(i));
        j << ")";
        return j;
    }
    for (qsizetype i = 0; i < r.key.fromColumns.size(); ++i) {
        if (i)
            j << " AND ";
        if (r.keyOnParent)
            j << c << "." << quoteIdentifier(r.key.toColumns.at(i)) << " = " << p << "."
              << quoteIdentifier(r.key.fromColumns.at(i));
        else
            j << c << "." << quoteIdentifier(r.key.fromColumns.at(i)) << " = " << p << "."
              << quoteIdentifier(r.key.toColumns.at(i));
    }
    return j;
}

// Builds an EXISTS over the embed's target joined to the parent. The child level runs in exists
// mode, so the embed's own filters at path apply and mark the path visited. Its column names are
// still checked, and its nested inner embeds add their own EXISTS.
SqlFragment Emitter::existsEmbed(const Source& src, const Embed& e, const QString& path)
{
    const QString childAlias = alias('t');
    const Source child = relationSource(*e.relationship.target, childAlias);
    SqlFragment f;
    f << "EXISTS ("
      << level(child, e.item->children, path, joinCondition(e.relationship, src.alias, childAlias), Mode::exists, {})
      << ")";
    return f;
}

// Unlike level, this has no special handling of is-null on embeds, so every condition must name a
// column of the source.
SqlFragment Emitter::conditionsOf(const Source& src, const QString& path)
{
    SqlFragment w;
    const ResourceParams& rp = paramsAt(path);
    for (const Condition& c : rp.conditions) {
        if (!w.isEmpty())
            w << " AND ";
        w << condition(src, c);
    }
    return w;
}

SqlFragment Emitter::level(const Source& src, const QList<SelectItem>& items, const QString& path,
                           const SqlFragment& join, Mode mode, const Paging& paging, bool ownConditions)
{
    // Building order matters. Select items come first because they fill embeds, and both the
    // is-null filters and the related ordering look embeds up by output name.
    const ResourceParams& rp = paramsAt(path);
    QList<SqlFragment> columns;
    SqlFragment laterals;
    QList<SqlFragment> where;
    QHash<QString, Embed> embeds;
    // The join to the parent is the first WHERE term; the level's own filters are AND-ed after it.
    if (!join.isEmpty())
        where.append(join);

    for (const SelectItem& item : items) {
        switch (item.kind) {
        // Only rows mode lists the columns; exists and count subqueries need none.
        case SelectItem::Kind::star:
            if (mode == Mode::rows)
                for (const Column& c : src.columns) {
                    SqlFragment col;
                    col << quoteIdentifier(src.alias) << "." << quoteIdentifier(c.name);
                    columns.append(col);
                }
            break;
        case SelectItem::Kind::column: {
            const QString out = item.outputName();
            checkOutputName(out);
            // The reference is built before the mode check, so a bad column name fails in exists
            // and count subqueries as well as in rows.
            SqlFragment ref = fieldRef(src, item.field);
            if (mode != Mode::rows)
                break;
            SqlFragment col;
            // Only names the catalogue knows may be cast to. castType returns a quoted qualified
            // type name, and that returned name, not the request text, is written into the SQL.
            // Unknown names fail with 42704.
            if (!item.cast.isEmpty()) {
                const auto type = m_catalogue.castType(item.cast);
                if (!type)
                    throw RestError(400, QStringLiteral("42704"),
                                    QStringLiteral("type \"%1\" does not exist").arg(item.cast));
                col << "CAST(" << ref << " AS " << *type << ")";
            } else {
                col << ref;
            }
            col << " AS " << quoteIdentifier(out);
            columns.append(col);
            break;
        }
        case SelectItem::Kind::embed: {
            const QString out = item.outputName();
            checkOutputName(out);
            Embed e{&item, resolve(src, item)};
            // A spread merges the child's columns into the parent's row, which needs at most one
            // child row per parent. To-many spreads are therefore refused with PGRST119.
            if (item.spread && !e.relationship.toOne())
                throw RestError(400, QStringLiteral("PGRST119"),
                                QStringLiteral("A spread operation on '%1' is not possible").arg(item.relation),
                                QStringLiteral("'%1' and '%2' do not form a many-to-one or one-to-one relationship")
                                    .arg(src.name, e.relationship.target->name));
            // Example: embed clients under the top-level embed projects gets path
            // projects.clients, the key its filters, order and limits are looked up under.
            const QString childPath = path.isEmpty() ? out : path + QLatin1Char('.') + out;
            // Two embeds with one output name would share a path and a JSON key, so the second is
            // refused until it gets an alias.
            if (embeds.contains(out))
                throw RestError(400, QStringLiteral("PGRST100"), QStringLiteral("\"failed to parse select parameter\""),
                                QStringLiteral("'%1' is embedded twice; give one an alias").arg(out));
            embeds.insert(out, e);
            // A lateral is built only in rows mode and only when the embed shows something,
            // through a spread or child items. An embed with an empty child list only filters.
            if (mode == Mode::rows && (item.spread || !item.children.isEmpty())) {
                const QString childAlias = alias('t');
                const Source child = relationSource(*e.relationship.target, childAlias);
                const SqlFragment childRows
                    = level(child, item.children, childPath, joinCondition(e.relationship, src.alias, childAlias),
                            Mode::rows, {});
                const QString lateral = quoteIdentifier(alias('e'));
                // An inner spread drops parent rows that have no child row. A left spread keeps
                // them, with the child's columns NULL.
                if (item.spread) {
                    laterals << (item.join == JoinType::inner ? " JOIN LATERAL (" : " LEFT JOIN LATERAL (") << childRows
                             << ") AS " << lateral << " ON TRUE";
                    SqlFragment col;
                    col << lateral << ".*";
                    columns.append(col);
                } else {
                    // A to-one embed yields its single row as an object, or NULL through the left
                    // join when it has none. A to-many embed aggregates all child rows into an
                    // array.
                    const bool one = e.relationship.toOne();
                    laterals << " LEFT JOIN LATERAL (SELECT " << (one ? "row_to_json" : "json_agg")
                             << "(\"pgrst_r\".*) AS \"body\" FROM (" << childRows << ") AS \"pgrst_r\"";
                    // A to-many embed's rows count towards the request's cap (a to-one adds at most
                    // a row per parent); the count raises the refusal when it passes the cap.
                    if (!one) {
                        // An empty group passes the HAVING without calling the counting function.
                        // Otherwise the group's count and kMaxEmbeddedRows, bound as bigint, go to
                        // the function, and its result decides whether the body row is kept.
                        laterals << " HAVING count(*) = 0 OR private.count_embedded_rows(count(*), ";
                        laterals.bind(QueryBuilder::kMaxEmbeddedRows, QLatin1String("bigint"));
                        laterals << ")";
                    }
                    laterals << ") AS " << lateral << " ON TRUE";
                    SqlFragment col;
                    if (one)
                        col << lateral << ".\"body\"";
                    else
                        col << "coalesce(" << lateral << ".\"body\", '[]'::json)";
                    col << " AS " << quoteIdentifier(out);
                    columns.append(col);
                }
            } else {
                // Still check the embed's own tree (names, filters) when it only filters.
                m_visited.insert(childPath);
            }
            // For an inner, non-spread embed, EXISTS drops parent rows with no matching child, and
            // the child's own filters take part in that test. Inner spreads are already handled by
            // their JOIN LATERAL.
            if (item.join == JoinType::inner && !item.spread)
                where.append(existsEmbed(src, e, childPath));
            break;
        }
        }
    }

    // writeStatement turns this off, because the write statement carries the top-level filters
    // itself.
    if (ownConditions) {
        for (const Condition& c : rp.conditions) {
            const Filter& f = c.filter;
            // An is.null or is.not_null on the name of an embed that is not also a column tests
            // whether related rows exist, not the value of a column. Paths and other operators
            // fall through to an ordinary condition.
            const bool onEmbed = c.kind == Condition::Kind::filter && f.op == FilterOp::is && f.field.path.isEmpty()
                && embeds.contains(f.field.name)
                && std::none_of(src.columns.begin(), src.columns.end(),
                                [&](const Column& col) { return col.name == f.field.name; })
                && (f.isValue == IsValue::null || f.isValue == IsValue::notNull);
            if (onEmbed) {
                const Embed& e = embeds[f.field.name];
                const QString childPath = path.isEmpty() ? f.field.name : path + QLatin1Char('.') + f.field.name;
                // notNull XOR negated. Example: clients=is.null gives false, so NOT EXISTS; a
                // negated clients=is.null gives true, so EXISTS.
                const bool wantRows = (f.isValue == IsValue::notNull) != f.negated;
                SqlFragment x;
                x << (wantRows ? "" : "NOT ") << existsEmbed(src, e, childPath);
                where.append(x);
            } else {
                where.append(condition(src, c));
            }
        }
    }

    SqlFragment sql;
    switch (mode) {
    case Mode::rows:
        sql << "SELECT ";
        for (qsizetype i = 0; i < columns.size(); ++i)
            sql << (i ? ", " : "") << columns.at(i);
        break;
    case Mode::exists:
        sql << "SELECT 1";
        break;
    case Mode::count:
        sql << "SELECT count(*)";
        break;
    }
    // Laterals are added only in rows mode; exists and count subqueries never need embed bodies.
    sql << " FROM " << src.from;
    if (mode == Mode::rows)
        sql << laterals;
    if (!where.isEmpty()) {
        sql << " WHERE ";
        for (qsizetype i = 0; i < where.size(); ++i)
            sql << (i ? " AND " : "") << where.at(i);
    }
    // Exists and count subqueries, and written rows read back with apply off, take no order or
    // paging.
    if (mode != Mode::rows || !paging.apply)
        return sql;

    if (!rp.order.isEmpty()) {
        sql << " ORDER BY ";
        for (qsizetype i = 0; i < rp.order.size(); ++i) {
            const OrderTerm& t = rp.order.at(i);
            if (i)
                sql << ", ";
            // A related order sorts by a scalar subquery over the embed's target. It is allowed
            // only for to-one embeds (PGRST118), and LIMIT 1 keeps the subquery to one value.
            if (t.relation.isEmpty()) {
                sql << fieldRef(src, t.field);
            } else {
                const auto it = embeds.constFind(t.relation);
                if (it == embeds.constEnd())
                    notEmbedded(t.relation);
                if (!it->relationship.toOne())
                    throw RestError(400, QStringLiteral("PGRST118"),
                                    QStringLiteral("A related order on '%1' is not possible").arg(t.relation),
                                    QStringLiteral("'%1' and '%2' do not form a many-to-one or one-to-one relationship")
                                        .arg(src.name, it->relationship.target->name));
                // Each related order term takes a fresh alias, so terms on the same embed do not
                // clash.
                const QString childAlias = alias('t');
                const Source child = relationSource(*it->relationship.target, childAlias);
                sql << "(SELECT " << fieldRef(child, t.field) << " FROM " << child.from << " WHERE "
                    << joinCondition(it->relationship, src.alias, childAlias) << " LIMIT 1)";
            }
            sql << (t.descending ? " DESC" : " ASC");
            // With nullsFirst unset, PostgreSQL's own default applies: NULLS LAST for ascending
            // and NULLS FIRST for descending.
            if (t.nullsFirst)
                sql << (*t.nullsFirst ? " NULLS FIRST" : " NULLS LAST");
        }
    }
    // The top level uses the window topPaging merged from the request's limit, offset and row
    // range. Embeds use the limit and offset given at their own path.
    const std::optional<qint64> limit = path.isEmpty() ? paging.limit : rp.limit;
    const std::optional<qint64> offset = path.isEmpty() ? paging.offset : rp.offset;
    if (limit) {
        sql << " LIMIT ";
        sql.bind(*limit);
    }
    // An offset of zero is left out of the SQL.
    if (offset && *offset > 0) {
        sql << " OFFSET ";
        sql.bind(*offset);
    }
    return sql;
}

struct TopPaging {
    qint64 offset = 0;
    std::optional<qint64> limit;
};

// Intersects the offset/limit window with the row range. Example: offset 10 and limit 20 cover
// rows 10..29; a range 15..40 narrows that to first 15 and last 29, giving offset 15 and limit 15.
// If the range starts past the last row, the limit clamps to 0. With no limit and no range end,
// the limit stays unset.
TopPaging topPaging(const ResourceParams& top, const std::optional<RowRange>& range)
{
    qint64 first = top.offset.value_or(0);
    std::optional<qint64> last;
    if (top.limit)
        last = first + *top.limit - 1;
    if (range) {
        first = std::max(first, range->first);
        if (range->last)
            last = last ? std::min(*last, *range->last) : *range->last;
    }
    TopPaging p;
    p.offset = first;
    if (last)
        p.limit = std::max<qint64>(0, *last - first + 1);
    return p;
}

QList<SelectItem> selectOf(const QueryParams& params)
{
    // With no select parameter, the tree is a single star item, so every column is returned.
    if (params.select)
        return *params.select;
    SelectItem star;
    star.kind = SelectItem::Kind::star;
    return {star};
}

// The page as a JSON array text; element is what each row contributes (the row, or one value).
SqlFragment bodyExpression(bool stripNulls, QLatin1String element = QLatin1String("\"pgrst_source\".*"))
{
    // json_agg over no rows is NULL, so coalesce makes an empty page the text [].
    // json_strip_nulls, when asked for, drops null-valued object keys throughout the array.
    SqlFragment f;
    f << "(SELECT " << (stripNulls ? "json_strip_nulls(" : "") << "coalesce(json_agg(" << element << "), '[]'::json)"
      << (stripNulls ? ")" : "") << " FROM \"pgrst_source\")::text";
    return f;
}

// The rows of a level of a read, wrapped into the one-row answer.
Statement readStatement(Emitter& em, const Source& src, const QueryParams& params, const ReadOptions& options,
                        QLatin1String element = QLatin1String("\"pgrst_source\".*"))
{
    // The offset actually applied is kept in the Statement.
    const TopPaging paging = topPaging(params.top(), options.range);
    const QList<SelectItem> items = selectOf(params);
    Emitter::Paging p;
    p.limit = paging.limit;
    p.offset = paging.offset;
    Statement st;
    st.offset = paging.offset;
    st.sql << "WITH \"pgrst_source\" AS (" << em.level(src, items, QString(), {}, Emitter::Mode::rows, p)
           << ") SELECT ";
    // The total comes from a second, unpaged level in count mode, with the same filters and
    // inner-embed tests. It is emitted only when a count is asked for, and is otherwise a typed
    // NULL.
    if (options.count)
        st.sql << "(" << em.level(src, items, QString(), {}, Emitter::Mode::count, {}) << ")";
    else
        st.sql << "NULL::bigint";
    // inserted_count is always NULL for a read, which keeps the same four result columns as
    // writeStatement.
    st.sql << " AS total_count, (SELECT count(*) FROM \"pgrst_source\") AS page_count, "
           << bodyExpression(options.stripNulls, element) << " AS body, NULL::bigint AS inserted_count";
    // Runs after both levels, so a path counts as used if either level visited it.
    em.checkPathsUsed();
    return st;
}

QSet<QString> columnNames(const Relation& r)
{
    QSet<QString> out;
    for (const Column& c : r.columns)
        out.insert(c.name);
    return out;
}

[[noreturn]] void unknownBodyColumn(const Relation& r, const QString& column)
{
    throw RestError(400, QStringLiteral("PGRST204"),
                    QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(column, r.name));
}

[[noreturn]] void invalidBody(const QString& details = {})
{
    throw RestError(400, QStringLiteral("PGRST102"),
                    details.isEmpty() ? QStringLiteral("Empty or invalid json") : details);
}

// Written rows returned with the select of the request.
Statement writeStatement(Emitter& em, const Relation& relation, const QueryParams& params, const SqlFragment& write,
                         const WriteOptions& options, bool countInserted)
{
    Statement st;
    // Without representation only the bare write is returned, with its affected-row count. No
    // select level runs in that case, so parameters aimed at embeds fail in checkPathsUsed.
    if (!options.representation) {
        st.sql = write;
        st.result = Statement::Result::affected;
        em.checkPathsUsed();
        return st;
    }
    // Written rows are read back from the CTE under alias t0. The Source keeps the relation's
    // pointer and columns, so embeds still resolve from the written rows.
    Source src = relationSource(relation, QStringLiteral("t0"));
    src.from = SqlFragment();
    src.from << "\"pgrst_written\" AS \"t0\"";
    QList<SelectItem> items;
    // When return columns are given, they replace the request's select with plain column items,
    // checked by fieldRef as usual.
    if (!options.returnColumns.isEmpty()) {
        for (const QString& c : options.returnColumns) {
            SelectItem item;
            item.field.name = c;
            items.append(item);
        }
    } else {
        items = selectOf(params);
    }
    Emitter::Paging noPaging;
    noPaging.apply = false;
    // total_count counts every written row, while page_count counts the rows of the select over
    // them.
    st.sql << "WITH \"pgrst_written\" AS (" << write << "), \"pgrst_source\" AS ("
           << em.level(src, items, QString(), {}, Emitter::Mode::rows, noPaging, false)
           << ") SELECT (SELECT count(*) FROM \"pgrst_written\") AS total_count, (SELECT count(*) FROM "
              "\"pgrst_source\") AS page_count, "
           << bodyExpression(options.stripNulls) << " AS body, ";
    // Counts only the rows an upsert inserted, as flagged by the RETURNING column; otherwise every
    // written row counts as inserted.
    if (countInserted)
        st.sql << "(SELECT count(*) FROM \"pgrst_written\" WHERE \"pgrst_inserted\")";
    else
        st.sql << "(SELECT count(*) FROM \"pgrst_written\")";
    st.sql << " AS inserted_count";
    em.checkPathsUsed();
    return st;
}

// A limit on an update or a delete would write fewer rows than its filters select; rather than
// write them all, such a request is refused.
void refuseWritePaging(const QueryParams& params)
{
    const ResourceParams& top = params.top();
    if (top.limit || top.offset)
        throw RestError(400, QStringLiteral("PGRST100"),
                        QStringLiteral("\"limit and offset do not apply to updates and deletes\""),
                        QStringLiteral("select the rows to change with filters"));
}

}  // namespace

Statement QueryBuilder::read(const Relation& relation, const QueryParams& params, const ReadOptions& options) const
{
    Emitter em(m_catalogue, params);
    const Source src = relationSource(relation, QStringLiteral("t0"));
    return readStatement(em, src, params, options);
}

// Returns the body as an array of rows plus the column list the insert will name. Explicit columns
// are checked against the relation, and each row must then be an object, though its keys are not
// compared. Without explicit columns, all rows must have the same key set, and those keys become
// the columns. Parse errors and non-object rows fail with PGRST102.
InsertBody QueryBuilder::checkInsertBody(const Relation& relation, const QByteArray& body,
                                         const std::optional<QStringList>& columns)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        invalidBody();
    QJsonArray rows;
    InsertBody out;
    if (doc.isObject()) {
        rows.append(doc.object());
        // A single object is wrapped into a one-element array text, so the insert always reads an
        // array.
        out.rowsJson = '[' + body + ']';
    } else {
        rows = doc.array();
        out.rowsJson = body;
    }
    const QSet<QString> known = columnNames(relation);
    if (columns) {
        for (const QString& c : *columns)
            if (!known.contains(c))
                unknownBodyColumn(relation, c);
        out.columns = *columns;
        for (const QJsonValue& row : std::as_const(rows))
            if (!row.isObject())
                invalidBody();
        return out;
    }
    bool first = true;
    QStringList keys;
    for (const QJsonValue& row : std::as_const(rows)) {
        if (!row.isObject())
            invalidBody();
        // QJsonObject keys come back sorted, so key order in the text does not matter. Only the
        // set of keys must match the first row's.
        QStringList k = row.toObject().keys();
        if (first) {
            keys = k;
            first = false;
        } else if (k != keys) {
            invalidBody(QStringLiteral("All object keys must match"));
        }
    }
    for (const QString& k : std::as_const(keys))
        if (!known.contains(k))
            unknownBodyColumn(relation, k);
    out.columns = keys;
    return out;
}

// The body must be one JSON object. Its keys, sorted, become the SET columns, and an unknown key
// fails with PGRST204.
QStringList QueryBuilder::checkUpdateBody(const Relation& relation, const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        invalidBody();
    const QSet<QString> known = columnNames(relation);
    const QStringList keys = doc.object().keys();
    for (const QString& k : keys)
        if (!known.contains(k))
            unknownBodyColumn(relation, k);
    return keys;
}

// Rows are read with json_array_elements. Each element is turned into a record of the target's row
// type by json_populate_record, and the body columns are selected from it. A key absent from an
// element gives NULL there.
Statement QueryBuilder::insert(const Relation& relation, const QueryParams& params, const InsertBody& body,
                               const WriteOptions& options) const
{
    Emitter em(m_catalogue, params);
    const QString target = qualified(relation);
    SqlFragment w;
    w << "INSERT INTO " << target << " AS \"t0\"";
    if (!body.columns.isEmpty()) {
        w << " (";
        for (qsizetype i = 0; i < body.columns.size(); ++i)
            w << (i ? ", " : "") << quoteIdentifier(body.columns.at(i));
        w << ")";
    }
    w << " SELECT ";
    for (qsizetype i = 0; i < body.columns.size(); ++i) {
        const QString& name = body.columns.at(i);
        if (i)
            w << ", ";
        const QString value = QStringLiteral("\"pgrst_r\".") + quoteIdentifier(name);
        // With missingDefault, the element is tested for the key itself. -> is SQL NULL only for
        // an absent key, so an explicit JSON null still inserts NULL. An absent key writes the
        // column's default expression text, or NULL when it has none.
        if (options.missingDefault) {
            const Column* c = relation.column(name);
            w << "CASE WHEN \"pgrst_e\".\"value\" -> ";
            w.bind(name, QLatin1String("text"));
            w << " IS NULL THEN " << (c && c->defaultExpression ? *c->defaultExpression : QStringLiteral("NULL"))
              << " ELSE " << value << " END";
        } else {
            w << value;
        }
    }
    w << " FROM json_array_elements(";
    w.bind(QString::fromUtf8(body.rowsJson), QLatin1String("json"));
    w << ") AS \"pgrst_e\"(\"value\")";
    if (!body.columns.isEmpty())
        w << " CROSS JOIN LATERAL json_populate_record(NULL::" << target << ", \"pgrst_e\".\"value\") AS \"pgrst_r\"";

    const bool upsert = options.resolution != Preferences::Resolution::none;
    if (upsert) {
        // The conflict target is on_conflict when given, else the primary key. Every name must be
        // a column.
        QStringList conflict = params.onConflict.value_or(relation.primaryKey);
        for (const QString& c : std::as_const(conflict))
            if (!relation.column(c))
                columnMissing(relation.name, c);
        // Merging with neither a primary key nor on_conflict is refused. Ignoring duplicates in
        // that case writes ON CONFLICT with no target, which covers any unique constraint.
        if (conflict.isEmpty() && options.resolution == Preferences::Resolution::mergeDuplicates)
            throw RestError(
                400, QStringLiteral("PGRST100"), QStringLiteral("\"failed to parse on_conflict parameter\""),
                QStringLiteral("'%1' has no primary key: name the columns with on_conflict").arg(relation.name));
        w << " ON CONFLICT";
        if (!conflict.isEmpty()) {
            w << " (";
            for (qsizetype i = 0; i < conflict.size(); ++i)
                w << (i ? ", " : "") << quoteIdentifier(conflict.at(i));
            w << ")";
        }
        // DO NOTHING is also used when there are no body columns, since DO UPDATE SET needs at
        // least one assignment.
        if (options.resolution == Preferences::Resolution::ignoreDuplicates || body.columns.isEmpty()) {
            w << " DO NOTHING";
        } else {
            w << " DO UPDATE SET ";
            // EXCLUDED is the row proposed for insertion, so each body column takes its new value.
            for (qsizetype i = 0; i < body.columns.size(); ++i)
                w << (i ? ", " : "") << quoteIdentifier(body.columns.at(i)) << " = EXCLUDED."
                  << quoteIdentifier(body.columns.at(i));
        }
    }
    // A row the upsert inserted has xmax 0, while one it updated does not. The flag feeds the
    // inserted_count of writeStatement and is computed only for tables.
    const bool countInserted = upsert && relation.kind == Relation::Kind::table;
    if (options.representation) {
        w << " RETURNING \"t0\".*";
        if (countInserted)
            w << ", (\"t0\".xmax = 0) AS \"pgrst_inserted\"";
    }
    return writeStatement(em, relation, params, w, options, countInserted);
}

// Each SET column takes its value from one record that json_populate_record builds from the body.
// Every row the filters match gets the same values, and with no filters, every row is updated.
Statement QueryBuilder::update(const Relation& relation, const QueryParams& params, const QStringList& columns,
                               const QByteArray& values, const WriteOptions& options) const
{
    // The refusal comes before any SQL is built.
    refuseWritePaging(params);
    Emitter em(m_catalogue, params);
    const QString target = qualified(relation);
    const Source src = relationSource(relation, QStringLiteral("t0"));
    SqlFragment w;
    w << "UPDATE " << target << " AS \"t0\" SET ";
    for (qsizetype i = 0; i < columns.size(); ++i)
        w << (i ? ", " : "") << quoteIdentifier(columns.at(i)) << " = \"pgrst_r\"." << quoteIdentifier(columns.at(i));
    w << " FROM json_populate_record(NULL::" << target << ", ";
    w.bind(QString::fromUtf8(values), QLatin1String("json"));
    w << ") AS \"pgrst_r\"";
    // Only top-level filters apply here, AND-ed; with none, no WHERE is written.
    const SqlFragment where = em.conditionsOf(src, QString());
    if (!where.isEmpty())
        w << " WHERE " << where;
    if (options.representation)
        w << " RETURNING \"t0\".*";
    return writeStatement(em, relation, params, w, options, false);
}

Statement QueryBuilder::remove(const Relation& relation, const QueryParams& params, const WriteOptions& options) const
{
    refuseWritePaging(params);
    Emitter em(m_catalogue, params);
    const Source src = relationSource(relation, QStringLiteral("t0"));
    SqlFragment w;
    w << "DELETE FROM " << qualified(relation) << " AS \"t0\"";
    // Only top-level filters apply; with none, no WHERE is written and every row is deleted.
    const SqlFragment where = em.conditionsOf(src, QString());
    if (!where.isEmpty())
        w << " WHERE " << where;
    if (options.representation)
        w << " RETURNING \"t0\".*";
    return writeStatement(em, relation, params, w, options, false);
}

Statement QueryBuilder::call(const Function& function, const QStringList& argumentNames, const QByteArray& arguments,
                             bool wholeBody, const QueryParams& params, const ReadOptions& options) const
{
    // FROM json_to_record(args) AS "pgrst_args"(...) and the call "fn"("a" := "pgrst_args"."a").
    SqlFragment argsFrom;
    SqlFragment callExpr;
    callExpr << qualified(function.schema, function.name) << "(";
    // The whole body is passed as the single argument, typed jsonb when the first parameter is
    // jsonb and json otherwise.
    if (wholeBody) {
        const bool jsonb = function.parameters.value(0).type == QLatin1String("jsonb");
        callExpr.bind(QString::fromUtf8(arguments), QLatin1String(jsonb ? "jsonb" : "json"));
    } else if (!argumentNames.isEmpty()) {
        argsFrom << "json_to_record(";
        argsFrom.bind(QString::fromUtf8(arguments), QLatin1String("json"));
        argsFrom << ") AS \"pgrst_args\"(";
        for (qsizetype i = 0; i < argumentNames.size(); ++i) {
            const QString& name = argumentNames.at(i);
            // Each argument name must be a parameter of the function, or the call fails with
            // PGRST100. Its catalogue type declares the json_to_record column, and the argument is
            // passed in named notation.
            const auto p = std::find_if(function.parameters.begin(), function.parameters.end(),
                                        [&](const FunctionParameter& fp) { return fp.name == name; });
            if (p == function.parameters.end())
                throw RestError(400, QStringLiteral("PGRST100"), QStringLiteral("unknown argument %1").arg(name));
            argsFrom << (i ? ", " : "") << quoteIdentifier(name) << " " << p->type;
            callExpr << (i ? ", " : "") << quoteIdentifier(name) << " := \"pgrst_args\"." << quoteIdentifier(name);
        }
        argsFrom << ")";
    }
    callExpr << ")";

    Emitter em(m_catalogue, params);
    Statement st;
    // A void function, or one returning a single non-row value, is called in a one-row SELECT.
    // Void yields no result; a scalar comes back as its to_json text.
    if (function.returnsVoid || (!function.returnsSet && !function.returnsRows())) {
        st.result = function.returnsVoid ? Statement::Result::none : Statement::Result::scalar;
        st.sql << "SELECT ";
        if (function.returnsVoid)
            st.sql << callExpr;
        else
            st.sql << "to_json(" << callExpr << ")::text";
        if (!argsFrom.isEmpty())
            st.sql << " FROM " << argsFrom;
        em.checkPathsUsed();
        return st;
    }

    // Set-returning and row-returning calls are read like a relation. A named return type supplies
    // columns and relationships, except a composite, which keeps its columns but has no
    // relationships. Otherwise the OUT columns, or one column named after the function, are used.
    Source src;
    src.alias = QStringLiteral("t0");
    src.name = function.name;
    const bool scalarRows = !function.returnsRows();
    if (!function.returnRelation.isEmpty()) {
        src.relation = m_catalogue.relation(function.returnSchema, function.returnRelation);
        if (src.relation)
            src.columns = src.relation->columns;
        if (src.relation && src.relation->kind == Relation::Kind::composite)
            src.relation = nullptr;  // a bare row type has no relationships
    } else if (!scalarRows) {
        src.columns = function.outputs;
    } else {
        src.columns = {Column{function.name, function.returnType, false, std::nullopt}};
    }
    auto fromOf = [&] {
        SqlFragment f;
        if (!argsFrom.isEmpty())
            f << argsFrom << " CROSS JOIN LATERAL ";
        f << callExpr << " AS \"t0\"";
        // A column alias list names the single output column after the function, so fieldRef can
        // find it.
        if (scalarRows)
            f << "(" << quoteIdentifier(function.name) << ")";
        return f;
    };
    src.from = fromOf();
    // Scalar rows replace the select with one item aliased pgrst_scalar and aggregate just that
    // value. Example: a function nums returning 1, 2 and 3 gives the body [1,2,3]. Filters and
    // order from the request still apply to the column nums.
    if (scalarRows) {
        // A set of plain values comes back as an array of values.
        QueryParams plain = params;
        SelectItem item;
        item.field.name = function.name;
        item.alias = QStringLiteral("pgrst_scalar");
        plain.select = QList<SelectItem>{item};
        Emitter scalarEm(m_catalogue, plain);
        return readStatement(scalarEm, src, plain, options, QLatin1String("\"pgrst_source\".\"pgrst_scalar\""));
    }
    return readStatement(em, src, params, options);
}

}  // namespace talvine::backend::rest
