#pragma once

// The PostgREST query grammar: select lists with embedded resources, filters, and/or trees,
// ordering, paging, the Prefer header and the Range header. The parsers only build syntax
// trees; names are checked against the schema catalogue and values are bound when the SQL is
// built (sql_builder.h). Malformed text raises RestError PGRST100 (400).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace talvine::backend::rest {

// One step of a JSON path: "->key", "->>key", "->0".
struct JsonStep {
    bool asText = false;  // ->> rather than ->
    QString key;
    bool isIndex = false;  // key is an integer index
    bool operator==(const JsonStep&) const = default;
};

// A column, optionally followed by a JSON path: "data->a->>b".
struct Field {
    QString name;
    QList<JsonStep> path;
    // The name PostgREST gives the value in its output: the last JSON key, else the column.
    QString outputName() const;
    bool operator==(const Field&) const = default;
};

enum class JoinType { left, inner };

struct SelectItem {
    enum class Kind { star, column, embed };
    Kind kind = Kind::column;
    QString alias;  // column or embed alias ("alias:...")
    // column
    Field field;
    QString cast;  // "::type"
    // embed
    QString relation;  // table, view, foreign-key column or constraint name
    QString hint;  // "!fk" disambiguation
    JoinType join = JoinType::left;
    bool spread = false;  // "...relation(...)"
    QList<SelectItem> children;

    // The key under which the embed (or column) appears in the output and in filter paths.
    QString outputName() const;
};

enum class FilterOp {
    eq,
    neq,
    gt,
    gte,
    lt,
    lte,
    like,
    ilike,
    match,
    imatch,
    is,
    isdistinct,
    in,
    cs,
    cd,
    ov,
    sl,
    sr,
    nxl,
    nxr,
    adj,
    fts,
    plfts,
    phfts,
    wfts
};
enum class Quantifier { none, any, all };
enum class IsValue { null, notNull, isTrue, isFalse, unknown };

struct Filter {
    Field field;
    bool negated = false;
    FilterOp op = FilterOp::eq;
    Quantifier quantifier = Quantifier::none;
    QString value;  // the operand as written (like/ilike keep their '*')
    QStringList list;  // in-list elements, unquoted
    IsValue isValue = IsValue::null;
    QString language;  // text search configuration, "" for the default
};

// A filter or an and/or tree of conditions.
struct Condition {
    enum class Kind { filter, all, any };  // all = and(...), any = or(...)
    Kind kind = Kind::filter;
    bool negated = false;  // not.and(...) / not.or(...); a filter carries its own
    Filter filter;
    QList<Condition> children;
};

struct OrderTerm {
    QString relation;  // "companies(name)": order by a to-one embed's column
    Field field;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

QList<SelectItem> parseSelect(const QString& text);
Field parseField(const QString& text);
// key "status" (or "data->>k"), value "not.eq.open".
Filter parseFilter(const QString& field, const QString& value);
// value "(a.eq.1,or(b.gt.2,c.is.null))".
Condition parseLogicTree(Condition::Kind kind, bool negated, const QString& value);
QList<OrderTerm> parseOrder(const QString& text);
qint64 parseCount(const QString& name, const QString& value);
// "\"a\",b" (the columns and on_conflict parameters).
QStringList parseColumnList(const QString& name, const QString& text);

// The query parameters of a request, grouped by the embed path they apply to ("" is the
// top-level resource, "jobs", "applications.jobs").
struct ResourceParams {
    QList<Condition> conditions;  // AND-ed
    QList<OrderTerm> order;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
};

struct QueryParams {
    std::optional<QList<SelectItem>> select;  // absent: "*"
    QHash<QString, ResourceParams> resources;
    std::optional<QStringList> columns;
    std::optional<QStringList> onConflict;
    QList<std::pair<QString, QString>> arguments;  // function arguments of a GET rpc

    const ResourceParams& top() const;
};

// isArgument tells which plain keys are function arguments (GET /rpc/<fn>); null for tables.
QueryParams parseQueryParams(const QList<std::pair<QString, QString>>& query,
                             const std::function<bool(const QString&)>& isArgument = {});

// The Prefer header. Unknown or repeated preferences are ignored unless handling=strict.
struct Preferences {
    enum class Return { minimal, representation, headersOnly };
    enum class Resolution { none, mergeDuplicates, ignoreDuplicates };
    enum class Count { none, exact, planned, estimated };
    std::optional<Return> returning;
    Resolution resolution = Resolution::none;
    Count count = Count::none;
    bool missingDefault = false;
    bool strict = false;
    std::optional<qint64> maxAffected;
    QStringList applied;  // the accepted preferences, as written, for Preference-Applied

    static Preferences parse(const QByteArray& header);
};

// "Range: 0-19" (with Range-Unit: items): first and optional last row, inclusive.
struct RowRange {
    qint64 first = 0;
    std::optional<qint64> last;
};
std::optional<RowRange> parseRangeHeader(const QByteArray& value);

}  // namespace talvine::backend::rest
