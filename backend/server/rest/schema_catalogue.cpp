/*
 * Builds and queries an in-memory picture of the exposed schemas: relations with their columns and
 * keys, foreign keys, function overloads and type names. load reads the system catalogs in a fixed
 * order: relations, columns, constraints, view column usage, functions, then types. Each query
 * gets the schema list as one comma-joined parameter. Relations and foreign keys are added before
 * inferViewKeys runs and before function return relations are looked up, since both depend on
 * them. relationships derives embeddable links from the stored foreign keys, including copies
 * moved onto views and many-to-many links through junction tables.
 */
#include "rest/schema_catalogue.h"

#include "rest/sql_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>

namespace talvine::backend::rest {

// Linear search by exact name; returns a pointer into columns, or null when no column has that
// name.
const Column* Relation::column(const QString& name) const
{
    for (const Column& c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Order-insensitive: both sides are sorted copies, so {b, a} matches the key {a, b}. Only an exact
// set match counts; a superset of a unique key is not reported unique.
bool Relation::isUnique(const QStringList& cols) const
{
    QStringList wanted = cols;
    wanted.sort();
    for (QStringList key : uniqueKeys) {
        key.sort();
        if (key == wanted)
            return true;
    }
    return false;
}

QString Relationship::constraintName() const
{
    // For many-to-many the junction must be set, which relationships always does for that
    // cardinality.
    return cardinality == Cardinality::manyToMany ? junction->name : key.name;
}

const Relation* SchemaCatalogue::relation(const QString& schema, const QString& name) const
{
    // Returns a pointer into m_relations, or null when no relation is stored under that schema and
    // name.
    const auto it = m_relations.constFind(key(schema, name));
    return it == m_relations.constEnd() ? nullptr : &*it;
}

// All overloads stored under the name, in insertion order; an empty list when none exist.
QList<const Function*> SchemaCatalogue::functions(const QString& schema, const QString& name) const
{
    QList<const Function*> out;
    const auto it = m_functions.constFind(key(schema, name));
    if (it != m_functions.constEnd())
        for (const Function& f : *it)
            out.append(&f);
    return out;
}

std::optional<QString> SchemaCatalogue::castType(const QString& name) const
{
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("int"), QStringLiteral("int4")},
        {QStringLiteral("integer"), QStringLiteral("int4")},
        {QStringLiteral("smallint"), QStringLiteral("int2")},
        {QStringLiteral("bigint"), QStringLiteral("int8")},
        {QStringLiteral("boolean"), QStringLiteral("bool")},
        {QStringLiteral("real"), QStringLiteral("float4")},
        {QStringLiteral("float"), QStringLiteral("float8")},
        {QStringLiteral("decimal"), QStringLiteral("numeric")},
        {QStringLiteral("timestamp"), QStringLiteral("timestamp")},
    };
    // Lower-cases first, then maps standard spellings to catalog names. For example, "INTEGER"
    // becomes "integer", then "int4", then the stored quoted name. Names not in the alias table
    // are looked up as they are, and unknown types give nullopt.
    const QString lower = name.toLower();
    const auto it = m_types.constFind(aliases.value(lower, lower));
    if (it == m_types.constEnd())
        return std::nullopt;
    return *it;
}

void SchemaCatalogue::addRelation(Relation relation)
{
    // Puts the primary key at the front of uniqueKeys unless it is already there in any order, so
    // isUnique also covers it.
    if (!relation.primaryKey.isEmpty() && !relation.isUnique(relation.primaryKey))
        relation.uniqueKeys.prepend(relation.primaryKey);
    const QString k = key(relation.schema, relation.name);
    // A second relation with the same schema and name replaces the first.
    m_relations.insert(k, std::move(relation));
}

void SchemaCatalogue::addForeignKey(ForeignKey fk)
{
    m_foreignKeys.append(std::move(fk));
}

void SchemaCatalogue::addFunction(Function function)
{
    const QString k = key(function.schema, function.name);
    // Overloads of one name collect in one list under the shared key.
    m_functions[k].append(std::move(function));
}

void SchemaCatalogue::addType(const QString& schema, const QString& name)
{
    const QString lower = name.toLower();
    // The exposed schemas' own types win over the built-in ones of the same name.
    if (m_types.contains(lower) && schema == QLatin1String("pg_catalog"))
        return;
    // The key is lower-cased; the value is the quoted, schema-qualified name in its original case.
    m_types.insert(lower, quoteIdentifier(schema) + QLatin1Char('.') + quoteIdentifier(name));
}

QList<Relationship> SchemaCatalogue::relationships(const Relation& parent, const QString& name,
                                                   const QString& hint) const
{
    // Targets are matched by relation name only, not by schema, so same-named relations in two
    // schemas can both appear.
    QList<Relationship> found;
    auto isParent
        = [&](const QString& schema, const QString& table) { return schema == parent.schema && table == parent.name; };
    for (const ForeignKey& fk : m_foreignKeys) {
        if (isParent(fk.fromSchema, fk.fromTable)) {
            const Relation* target = relation(fk.toSchema, fk.toTable);
            // A single-column key can also be reached by its column name, e.g. embedding
            // "author_id" finds the table that column references.
            const bool byColumn = fk.fromColumns.size() == 1 && fk.fromColumns.first() == name;
            if (target && (target->name == name || byColumn)) {
                Relationship r;
                // Key on the parent: one-to-one if the parent's key columns form a unique key,
                // otherwise many-to-one.
                r.cardinality = parent.isUnique(fk.fromColumns) ? Relationship::Cardinality::oneToOne
                                                                : Relationship::Cardinality::manyToOne;
                r.target = target;
                r.key = fk;
                r.keyOnParent = true;
                found.append(r);
            }
        }
        if (isParent(fk.toSchema, fk.toTable)) {
            const Relation* target = relation(fk.fromSchema, fk.fromTable);
            if (target && target->name == name) {
                Relationship r;
                // Key on the target pointing back: one-to-one if those columns are unique in the
                // target, otherwise one-to-many. A self-referencing key can yield both this and
                // the entry above.
                r.cardinality = target->isUnique(fk.fromColumns) ? Relationship::Cardinality::oneToOne
                                                                 : Relationship::Cardinality::oneToMany;
                r.target = target;
                r.key = fk;
                r.keyOnParent = false;
                found.append(r);
            }
        }
    }
    // Many-to-many through a junction whose key holds both foreign keys' columns.
    for (const ForeignKey& toParent : m_foreignKeys) {
        if (!isParent(toParent.toSchema, toParent.toTable))
            continue;
        const Relation* junction = relation(toParent.fromSchema, toParent.fromTable);
        // Only real tables serve as junctions; views and composites are skipped.
        if (!junction || junction->kind != Relation::Kind::table)
            continue;
        for (const ForeignKey& toTarget : m_foreignKeys) {
            // Skips the same constraint; a second key back to the parent is still allowed, giving
            // self many-to-many.
            if (&toTarget == &toParent || toTarget.fromSchema != junction->schema
                || toTarget.fromTable != junction->name)
                continue;
            const Relation* target = relation(toTarget.toSchema, toTarget.toTable);
            if (!target || target->name != name)
                continue;
            // The junction's primary key must be non-empty and hold every column of both keys. A
            // key (film_id, actor_id) over film_id and actor_id qualifies; a surrogate id key does
            // not.
            bool covered = !junction->primaryKey.isEmpty();
            for (const QString& c : toParent.fromColumns + toTarget.fromColumns)
                covered = covered && junction->primaryKey.contains(c);
            if (!covered)
                continue;
            Relationship r;
            r.cardinality = Relationship::Cardinality::manyToMany;
            r.target = target;
            // key holds the junction-to-target constraint and junctionKey the junction-to-parent
            // one; constraintName relies on junction being set.
            r.key = toTarget;
            r.keyOnParent = false;
            r.junction = junction;
            r.junctionKey = toParent;
            found.append(r);
        }
    }
    // With no hint every candidate is returned, possibly several.
    if (hint.isEmpty())
        return found;
    QList<Relationship> narrowed;
    for (const Relationship& r : found) {
        bool match = false;
        // A many-to-many hint may name the junction or either constraint; others match the
        // constraint name or one of its columns. A hint matching nothing yields an empty list.
        if (r.cardinality == Relationship::Cardinality::manyToMany)
            match = hint == r.junction->name || hint == r.key.name || hint == r.junctionKey.name;
        else
            match = hint == r.key.name || r.key.fromColumns.contains(hint);
        if (match)
            narrowed.append(r);
    }
    return narrowed;
}

// Must run after all relations and foreign keys are in, since it reads both and appends to them.
void SchemaCatalogue::inferViewKeys(const QList<ViewSource>& sources)
{
    // view -> view column -> base relation key; a column used from two bases is left out.
    struct Mapping {
        QString viewSchema, view;
        QHash<QString, QString> baseOf;
        QSet<QString> ambiguous;
    };
    QHash<QString, Mapping> views;
    for (const ViewSource& s : sources) {
        const Relation* v = relation(s.viewSchema, s.view);
        // A usage row counts only when the view has a column with the base column's own name, so
        // renamed columns are never mapped.
        if (!v || !v->column(s.column))
            continue;
        Mapping& m = views[key(s.viewSchema, s.view)];
        m.viewSchema = s.viewSchema;
        m.view = s.view;
        const QString base = key(s.baseSchema, s.base);
        const auto it = m.baseOf.constFind(s.column);
        // A column traced to two different bases becomes ambiguous for good, though baseOf still
        // records the latest base.
        if (it != m.baseOf.constEnd() && *it != base)
            m.ambiguous.insert(s.column);
        m.baseOf.insert(s.column, base);
    }
    // True only when each listed column traces to this base alone.
    auto shows = [](const Mapping& m, const QString& base, const QStringList& cols) {
        for (const QString& c : cols)
            if (m.ambiguous.contains(c) || m.baseOf.value(c) != base)
                return false;
        return true;
    };
    // Keys of the base carry over.
    for (const Mapping& m : std::as_const(views)) {
        // The key already exists, so operator[] finds the stored view rather than adding one.
        Relation& view = m_relations[key(m.viewSchema, m.view)];
        QSet<QString> bases;
        for (const QString& b : m.baseOf)
            bases.insert(b);
        for (const QString& b : bases) {
            const auto base = m_relations.constFind(b);
            if (base == m_relations.constEnd())
                continue;
            // Example: a view showing id and name from a table keyed on id gets uniqueKeys [id]
            // and, if it had none, primaryKey [id].
            for (const QStringList& k : base->uniqueKeys)
                if (shows(m, b, k) && !view.isUnique(k))
                    view.uniqueKeys.append(k);
            if (view.primaryKey.isEmpty() && !base->primaryKey.isEmpty() && shows(m, b, base->primaryKey))
                view.primaryKey = base->primaryKey;
        }
    }
    // Foreign keys: each end may be replaced by a view showing its columns.
    const QList<ForeignKey> original = m_foreignKeys;
    for (const ForeignKey& fk : original) {
        QList<std::pair<QString, QString>> froms{{fk.fromSchema, fk.fromTable}};
        QList<std::pair<QString, QString>> tos{{fk.toSchema, fk.toTable}};
        for (const Mapping& m : std::as_const(views)) {
            if (shows(m, key(fk.fromSchema, fk.fromTable), fk.fromColumns))
                froms.append({m.viewSchema, m.view});
            if (shows(m, key(fk.toSchema, fk.toTable), fk.toColumns))
                tos.append({m.viewSchema, m.view});
        }
        // Cross product of each end with the views showing it, minus the original pair. With one
        // view over each end, three keys are added: view to table, table to view, and view to
        // view. All keep the constraint name, so a hint by that name matches each of them.
        for (qsizetype i = 0; i < froms.size(); ++i)
            for (qsizetype j = 0; j < tos.size(); ++j) {
                if (i == 0 && j == 0)
                    continue;
                ForeignKey copy = fk;
                copy.fromSchema = froms.at(i).first;
                copy.fromTable = froms.at(i).second;
                copy.toSchema = tos.at(j).first;
                copy.toTable = tos.at(j).second;
                m_foreignKeys.append(copy);
            }
    }
}

namespace {

// Prepares, binds the single schema-list parameter and executes; either failure throws
// runtime_error carrying the driver's message. Forward-only because every result is read once in
// order.
QSqlQuery run(QSqlDatabase& db, const QString& sql, const QString& schemas)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw std::runtime_error("schema catalogue: " + q.lastError().text().toStdString());
    q.addBindValue(schemas);
    if (!q.exec())
        throw std::runtime_error("schema catalogue: " + q.lastError().text().toStdString());
    return q;
}

// Parses JSON array text into names; null or invalid JSON gives an empty list.
QStringList jsonNames(const QVariant& v)
{
    QStringList out;
    for (const QJsonValue& x : QJsonDocument::fromJson(v.toString().toUtf8()).array())
        out.append(x.toString());
    return out;
}

}  // namespace

SchemaCatalogue SchemaCatalogue::load(QSqlDatabase& db, const QStringList& schemas)
{
    SchemaCatalogue cat;
    cat.setSchemas(schemas);
    // Schema names go in as one parameter and are split back by string_to_array on commas.
    const QString list = schemas.join(QLatin1Char(','));

    // Relations are gathered by oid until their columns and keys are attached, and only then added
    // to the catalogue.
    QHash<qint64, Relation> byOid;
    {
        QSqlQuery q
            = run(db,
                  QStringLiteral(
                      "SELECT c.oid::int8, n.nspname, c.relname, c.relkind::text FROM pg_class c "
                      "JOIN pg_namespace n ON n.oid = c.relnamespace "
                      "WHERE n.nspname = ANY (string_to_array(?, ',')) AND c.relkind IN ('r','p','v','m','f','c')"),
                  list);
        while (q.next()) {
            Relation r;
            r.schema = q.value(1).toString();
            r.name = q.value(2).toString();
            const QString kind = q.value(3).toString();
            // relkind c is composite and r or p is table; v, m and f all count as views.
            r.kind = kind == QLatin1String("c")                              ? Relation::Kind::composite
                : (kind == QLatin1String("r") || kind == QLatin1String("p")) ? Relation::Kind::table
                                                                             : Relation::Kind::view;
            byOid.insert(q.value(0).toLongLong(), r);
        }
    }
    {
        // attnum > 0 drops system columns, and ordering by attnum keeps declared column order.
        // Rows of relations not loaded, such as indexes, find no entry and are skipped.
        QSqlQuery q = run(
            db,
            QStringLiteral("SELECT a.attrelid::int8, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                           "pg_get_expr(d.adbin, d.adrelid) FROM pg_attribute a "
                           "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                           "WHERE n.nspname = ANY (string_to_array(?, ',')) AND a.attnum > 0 AND NOT a.attisdropped "
                           "ORDER BY a.attrelid, a.attnum"),
            list);
        while (q.next()) {
            auto it = byOid.find(q.value(0).toLongLong());
            if (it == byOid.end())
                continue;
            Column c;
            c.name = q.value(1).toString();
            c.type = q.value(2).toString();
            c.notNull = q.value(3).toBool();
            if (!q.value(4).isNull())
                c.defaultExpression = q.value(4).toString();
            it->columns.append(c);
        }
    }
    QList<ForeignKey> foreignKeys;
    {
        // Key columns are aggregated as JSON in key order; ordering by conname gives stable order
        // to unique keys and foreign keys.
        QSqlQuery q
            = run(db,
                  QStringLiteral(
                      "SELECT con.conname, con.contype::text, con.conrelid::int8, con.confrelid::int8, "
                      "(SELECT json_agg(a.attname ORDER BY k.i) FROM unnest(con.conkey) WITH ORDINALITY AS k(n, i) "
                      "  JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.n)::text, "
                      "(SELECT json_agg(a.attname ORDER BY k.i) FROM unnest(con.confkey) WITH ORDINALITY AS k(n, i) "
                      "  JOIN pg_attribute a ON a.attrelid = con.confrelid AND a.attnum = k.n)::text "
                      "FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid "
                      "JOIN pg_namespace n ON n.oid = c.relnamespace "
                      "WHERE n.nspname = ANY (string_to_array(?, ',')) AND con.contype IN ('p','u','f') "
                      "ORDER BY con.conname"),
                  list);
        while (q.next()) {
            const QString type = q.value(1).toString();
            auto from = byOid.find(q.value(2).toLongLong());
            if (from == byOid.end())
                continue;
            const QStringList cols = jsonNames(q.value(4));
            if (type == QLatin1String("p")) {
                from->primaryKey = cols;
            } else if (type == QLatin1String("u")) {
                from->uniqueKeys.append(cols);
            } else {
                // The referenced relation must be loaded too.
                const auto to = byOid.constFind(q.value(3).toLongLong());
                if (to == byOid.constEnd())
                    continue;  // a table outside the exposed schemas
                ForeignKey fk;
                fk.name = q.value(0).toString();
                fk.fromSchema = from->schema;
                fk.fromTable = from->name;
                fk.fromColumns = cols;
                fk.toSchema = to->schema;
                fk.toTable = to->name;
                fk.toColumns = jsonNames(q.value(5));
                foreignKeys.append(fk);
            }
        }
    }
    // Added after constraints so addRelation can fold each primary key into uniqueKeys.
    for (const Relation& r : std::as_const(byOid))
        cat.addRelation(r);
    for (const ForeignKey& fk : std::as_const(foreignKeys))
        cat.addForeignKey(fk);
    {
        QSqlQuery q = run(
            db,
            QStringLiteral(
                "SELECT vcu.view_schema::text, vcu.view_name::text, vcu.table_schema::text, vcu.table_name::text, "
                "vcu.column_name::text FROM information_schema.view_column_usage vcu "
                "WHERE vcu.view_schema = ANY (string_to_array(?, ','))"),
            list);
        QList<ViewSource> sources;
        while (q.next())
            sources.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString()});
        // Needs the relations and foreign keys added just above.
        cat.inferViewKeys(sources);
    }
    {
        // prokind 'f' limits this to plain functions, excluding procedures, aggregates and window
        // functions.
        QSqlQuery q = run(
            db,
            QStringLiteral(
                "SELECT n.nspname, p.proname, p.proretset, p.provolatile::text, format_type(p.prorettype, NULL), "
                "p.prorettype = 'void'::regtype, rn.nspname, rc.relname, p.pronargdefaults, "
                "coalesce((SELECT json_agg(json_build_object('name', coalesce(x.name, ''), "
                "   'type', format_type(x.type, NULL), 'mode', coalesce(x.mode::text, 'i')) ORDER BY x.ord) "
                "  FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]), p.proargnames, p.proargmodes) "
                "  WITH ORDINALITY AS x(type, name, mode, ord)), '[]')::text "
                "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                "JOIN pg_type rt ON rt.oid = p.prorettype "
                "LEFT JOIN pg_class rc ON rc.oid = rt.typrelid LEFT JOIN pg_namespace rn ON rn.oid = rc.relnamespace "
                "WHERE n.nspname = ANY (string_to_array(?, ',')) AND p.prokind = 'f'"),
            list);
        while (q.next()) {
            Function f;
            f.schema = q.value(0).toString();
            f.name = q.value(1).toString();
            f.returnsSet = q.value(2).toBool();
            const QString vol = q.value(3).toString();
            // Volatility stays a one-letter code; an empty value falls back to 'v'.
            f.volatility = vol.isEmpty() ? 'v' : vol.at(0).toLatin1();
            f.returnType = q.value(4).toString();
            f.returnsVoid = q.value(5).toBool();
            // Set only when the return type is the row type of a loaded relation.
            if (!q.value(7).isNull() && cat.relation(q.value(6).toString(), q.value(7).toString())) {
                f.returnSchema = q.value(6).toString();
                f.returnRelation = q.value(7).toString();
            }
            const int defaults = q.value(8).toInt();
            for (const QJsonValue& v : QJsonDocument::fromJson(q.value(9).toString().toUtf8()).array()) {
                const QJsonObject a = v.toObject();
                const QString mode = a.value(QLatin1String("mode")).toString();
                const QString name = a.value(QLatin1String("name")).toString();
                const QString type = a.value(QLatin1String("type")).toString();
                // Modes i, b and v (in, inout, variadic) are inputs; o, b and t (out, inout,
                // table) are outputs, so inout appears in both lists.
                if (mode == QLatin1String("i") || mode == QLatin1String("b") || mode == QLatin1String("v"))
                    f.parameters.append({name, type, false});
                if (mode == QLatin1String("o") || mode == QLatin1String("b") || mode == QLatin1String("t"))
                    f.outputs.append({name, type, false, std::nullopt});
            }
            // Defaults belong to the trailing inputs: with 3 inputs and 1 default, i runs from 2
            // and marks only the last. The i >= 0 test guards a count larger than the list.
            for (qsizetype i = f.parameters.size() - defaults; i < f.parameters.size(); ++i)
                if (i >= 0)
                    f.parameters[i].hasDefault = true;
            cat.addFunction(f);
        }
    }
    {
        // pg_catalog rows sort first, so a later exposed-schema type with the same lower-cased
        // name replaces the built-in one. The "\\_%" pattern drops names starting with an
        // underscore, which PostgreSQL uses for array types.
        QSqlQuery q = run(
            db,
            QStringLiteral("SELECT n.nspname, t.typname FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace "
                           "WHERE (n.nspname = 'pg_catalog' OR n.nspname = ANY (string_to_array(?, ','))) "
                           "AND t.typtype IN ('b','c','d','e','r','m') AND t.typname NOT LIKE '\\_%' "
                           "ORDER BY n.nspname = 'pg_catalog' DESC"),
            list);
        while (q.next())
            cat.addType(q.value(0).toString(), q.value(1).toString());
    }
    return cat;
}

}  // namespace talvine::backend::rest
