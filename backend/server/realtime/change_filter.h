#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvine::backend {

enum class ChangeFilterOp { eq, neq, lt, lte, gt, gte, in };

// The row filter of a postgres_changes binding, "column=op.value" with op one of eq, neq, lt,
// lte, gt, gte, in. A value may be double-quoted (backslash escapes the next character); in takes
// a parenthesised, comma-separated list, "status=in.(open,\"on hold\")". Values compare as the
// column's type does in PostgreSQL: numbers as numbers, uuids and booleans by value, timestamps
// by instant, everything else as text.
struct ChangeFilter {
    QString column;
    ChangeFilterOp op = ChangeFilterOp::eq;
    QStringList values;  // the operand; several only for in

    // The filter of a binding's text; nothing (and why, in error) when it does not parse.
    static std::optional<ChangeFilter> parse(const QString& text, QString* error = nullptr);

    // Whether every operand reads as a value of a column of this type (pg_type.typname).
    bool acceptsType(const QString& type) const;

    // Whether the row's value of the column passes. A null or missing value never passes, as a
    // comparison with NULL is never true.
    bool matches(const QJsonObject& row, const QString& type) const;
};

}  // namespace talvine::backend
