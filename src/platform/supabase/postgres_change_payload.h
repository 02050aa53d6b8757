#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace talvine::supabase {

enum class PostgresChangeEvent { all, insert, update, delete_ };

// One database change delivered on a realtime channel. newRecord is the row after an INSERT or
// UPDATE (empty for DELETE), oldRecord the row before an UPDATE or DELETE (its primary key
// unless the table replicates whole rows). Values arriving as text are converted by column
// type (booleans, numbers, JSON, timestamps, arrays).
struct PostgresChangePayload {
    QString schema;
    QString table;
    QString commitTimestamp;
    PostgresChangeEvent eventType = PostgresChangeEvent::insert;
    QJsonObject newRecord;
    QJsonObject oldRecord;
    QJsonValue errors;

    // From the "data" member of a postgres_changes message.
    static PostgresChangePayload fromMessage(const QJsonObject& data);
    static QString eventName(PostgresChangeEvent event);  // "*", "INSERT", "UPDATE", "DELETE"
};

enum class PostgresChangeFilterType { eq, neq, lt, lte, gt, gte, in };

// The row filter of a postgres_changes listener: "column=op.value". A value containing
// ',', '(', ')', '"', '\' or outer spaces is double-quoted with '\' and '"' escaped.
struct PostgresChangeFilter {
    PostgresChangeFilterType type = PostgresChangeFilterType::eq;
    QString column;
    QVariant value;  // a list for in

    QString encode() const;
};

}  // namespace talvine::supabase
