#pragma once

#include "realtime/change_filter.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace talvine::backend {

struct ChangeColumn {
    QString name;
    QString type;  // pg_type.typname, arrays with a leading '_'
};

// What the hub knows of a table whose changes are captured.
struct CapturedTable {
    QString schema;
    QString name;
    QList<ChangeColumn> columns;  // in attnum order
    QStringList primaryKey;
    bool replicaIdentityFull = false;
    bool rowSecurity = false;

    // The column's type name; empty when the table has no such column.
    QString columnType(const QString& column) const;
};

// One row change as the capture trigger recorded it.
struct CapturedChange {
    QString schema;
    QString table;
    QString type;  // "INSERT", "UPDATE" or "DELETE"
    QJsonObject record;  // the row after an INSERT or UPDATE
    QJsonObject oldRecord;  // the whole row before an UPDATE or DELETE
    QString commitTimestamp;  // UTC with milliseconds, "2024-05-01T12:00:00.123Z"
};

// One entry of a join's config.postgres_changes.
struct PostgresChangesBinding {
    QJsonObject params;  // as the client sent them; the join reply echoes them with the id
    QString event;  // "INSERT", "UPDATE", "DELETE" or "*" (upper case)
    QString schema;
    QString table;  // empty: every captured table of the schema
    QString filterText;  // empty: no filter
    std::optional<ChangeFilter> filter;
    qint64 id = 0;  // a hash of event, schema, table and filter

    static PostgresChangesBinding fromParams(const QJsonObject& params);

    QJsonObject replyEntry() const;

    // Why the binding cannot be served, or empty when it can. lookup gives the captured table
    // of a schema and name (nullptr if none); tablesInSchema says whether a schema has any.
    QString problem(const std::function<const CapturedTable*(const QString&, const QString&)>& lookup,
                    const std::function<bool(const QString&)>& tablesInSchema) const;

    // Whether the change is one this binding asks for: same schema and table, its event, and
    // the filter passing on the new row (for a DELETE, on the old row as it is delivered).
    bool matches(const CapturedChange& change, const CapturedTable& table) const;
};

// The payload of a postgres_changes push: {"ids": [...], "data": {...}}. old_record keeps only
// the primary key unless the table replicates whole rows (and never more for a DELETE on a table
// with row security, whose readers cannot be checked any more).
QJsonObject postgresChangesPayload(const CapturedChange& change, const CapturedTable& table, const QList<qint64>& ids);

}  // namespace talvine::backend
