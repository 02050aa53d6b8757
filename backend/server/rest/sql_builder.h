#pragma once

// Turns a parsed request into one SQL statement. Every name is checked against the schema
// catalogue and written as a quoted identifier; every value from the request is a bound
// parameter. The JSON of the answer is built by the statement itself (json_agg, row_to_json).

#include "rest/query_grammar.h"
#include "rest/schema_catalogue.h"
#include "rest/sql_text.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace talvine::backend::rest {

struct ReadOptions {
    bool count = false;  // fill total_count
    bool stripNulls = false;  // drop null members of the rows
    std::optional<RowRange> range;  // the Range header
};

struct WriteOptions {
    bool representation = false;  // return the written rows (else only their number)
    QStringList returnColumns;  // with representation: only these columns (Location header)
    Preferences::Resolution resolution = Preferences::Resolution::none;
    bool missingDefault = false;
    bool stripNulls = false;
};

struct Statement {
    // rows: one row of (total_count bigint, page_count bigint, body text, inserted_count bigint).
    // affected: no result; the command's row count is the number of rows written.
    // scalar: one row of (body text). none: run for its effect.
    enum class Result { rows, affected, scalar, none };
    SqlFragment sql;
    Result result = Result::rows;
    qint64 offset = 0;  // first row of the page, for Content-Range
};

// The JSON body of an insert, checked: the columns it sets and the rows as a JSON array text.
struct InsertBody {
    QStringList columns;
    QByteArray rowsJson;
};

class QueryBuilder {
public:
    // The most rows the to-many embeds of one request may return together; a request past it is
    // refused (400, code PT400) rather than answered in part.
    static constexpr qint64 kMaxEmbeddedRows = 10'000;

    explicit QueryBuilder(const SchemaCatalogue& catalogue) : m_catalogue(catalogue) {}

    Statement read(const Relation& relation, const QueryParams& params, const ReadOptions& options) const;
    Statement insert(const Relation& relation, const QueryParams& params, const InsertBody& body,
                     const WriteOptions& options) const;
    // values: a JSON object text; columns: its keys.
    Statement update(const Relation& relation, const QueryParams& params, const QStringList& columns,
                     const QByteArray& values, const WriteOptions& options) const;
    Statement remove(const Relation& relation, const QueryParams& params, const WriteOptions& options) const;
    // arguments: a JSON object text of the named arguments given (argumentNames), or the whole
    // body for a function of one unnamed json/jsonb parameter (wholeBody).
    Statement call(const Function& function, const QStringList& argumentNames, const QByteArray& arguments,
                   bool wholeBody, const QueryParams& params, const ReadOptions& options) const;

    // Checks a JSON body for an insert: an object or an array of objects with the same keys
    // (or only the columns given), each key a column of relation. Raises PGRST102 / PGRST204.
    static InsertBody checkInsertBody(const Relation& relation, const QByteArray& body,
                                      const std::optional<QStringList>& columns);
    // Checks a JSON object body for an update; returns its keys.
    static QStringList checkUpdateBody(const Relation& relation, const QByteArray& body);

private:
    const SchemaCatalogue& m_catalogue;
};

}  // namespace talvine::backend::rest
