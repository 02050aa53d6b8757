#pragma once

// What the REST service knows of the database: the tables and views of the exposed schemas with
// their columns, keys and foreign keys, the functions, and the type names a select may cast to.
// Read once from pg_catalog at start; every name in a request is checked against it.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

namespace talvine::backend::rest {

struct Column {
    QString name;
    QString type;  // format_type(): "text", "timestamp with time zone", "uuid", ...
    bool notNull = false;
    std::optional<QString> defaultExpression;  // pg_get_expr() of the column default
};

struct Relation {
    enum class Kind { table, view, composite };  // composite: a row type without rows
    QString schema;
    QString name;
    Kind kind = Kind::table;
    QList<Column> columns;
    QStringList primaryKey;
    QList<QStringList> uniqueKeys;  // primary key included

    const Column* column(const QString& name) const;
    bool isUnique(const QStringList& columns) const;  // some unique key is exactly these columns
};

struct ForeignKey {
    QString name;
    QString fromSchema, fromTable;
    QStringList fromColumns;
    QString toSchema, toTable;
    QStringList toColumns;
};

struct FunctionParameter {
    QString name;  // empty for an unnamed parameter
    QString type;  // format_type()
    bool hasDefault = false;
};

struct Function {
    QString schema;
    QString name;
    QList<FunctionParameter> parameters;  // input parameters, in order
    QList<Column> outputs;  // OUT / TABLE columns, when declared
    QString returnType;  // format_type() of the result
    bool returnsSet = false;
    bool returnsVoid = false;
    // The row type of the result when it is a table's, a view's or a composite type's.
    QString returnSchema, returnRelation;
    char volatility = 'v';  // 'i'mmutable, 's'table, 'v'olatile

    bool returnsRows() const { return !returnRelation.isEmpty() || !outputs.isEmpty(); }
};

// How an embedded resource is reached from its parent.
struct Relationship {
    enum class Cardinality { manyToOne, oneToMany, oneToOne, manyToMany };
    Cardinality cardinality = Cardinality::manyToOne;
    const Relation* target = nullptr;
    // manyToOne and oneToOne from the referencing side: parent -> target. oneToMany and
    // oneToOne from the referenced side: target -> parent. manyToMany: junction -> target.
    ForeignKey key;
    bool keyOnParent = true;  // key.from is the parent
    const Relation* junction = nullptr;  // manyToMany
    ForeignKey junctionKey;  // manyToMany: junction -> parent

    bool toOne() const { return cardinality == Cardinality::manyToOne || cardinality == Cardinality::oneToOne; }
    // "jobs_company_id_fkey" or, for many-to-many, the junction's name.
    QString constraintName() const;
};

class SchemaCatalogue {
public:
    // Reads the catalogue of the given schemas; throws std::runtime_error on a database error.
    static SchemaCatalogue load(QSqlDatabase& db, const QStringList& schemas);

    const QStringList& schemas() const { return m_schemas; }
    const Relation* relation(const QString& schema, const QString& name) const;
    QList<const Function*> functions(const QString& schema, const QString& name) const;
    // The qualified, quoted name of a type a value may be cast to ("pg_catalog"."int4"), or
    // nothing for an unknown name.
    std::optional<QString> castType(const QString& name) const;
    // The relationships from parent to a resource called name (a table or view, or a foreign-key
    // column of parent), narrowed by hint (a constraint, column or junction name) when given.
    QList<Relationship> relationships(const Relation& parent, const QString& name, const QString& hint = {}) const;

    // Building by hand (tests) and by load().
    void setSchemas(QStringList schemas) { m_schemas = std::move(schemas); }
    void addRelation(Relation relation);
    void addForeignKey(ForeignKey key);
    void addFunction(Function function);
    void addType(const QString& schema, const QString& name);
    // A view whose columns come from base relations: view column -> (schema, relation, column).
    // Foreign keys and keys of the base relations carry over to the view for the columns it
    // shows under their own names. Call after the relations and keys are added.
    struct ViewSource {
        QString viewSchema, view, baseSchema, base, column;
    };
    void inferViewKeys(const QList<ViewSource>& sources);

private:
    static QString key(const QString& schema, const QString& name) { return schema + QLatin1Char('.') + name; }

    QStringList m_schemas;
    QHash<QString, Relation> m_relations;
    QList<ForeignKey> m_foreignKeys;
    QHash<QString, QList<Function>> m_functions;
    QHash<QString, QString> m_types;  // lower-case name -> quoted qualified name
};

}  // namespace talvine::backend::rest
