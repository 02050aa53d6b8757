/*
 * Turns the client's postgres_changes parameters into bindings, judges them against what is known
 * of captured tables, and decides which captured changes each binding receives and how they are
 * delivered. fromParams normalises the raw params and hashes them into an id; problem runs when a
 * channel subscribes, using caller-supplied lookups; matches and postgresChangesPayload run per
 * change. Both of these use deliveredOldRecord, so a DELETE filter is judged on exactly the old
 * row the subscriber will get.
 */
#include "realtime/postgres_changes.h"

#include <QJsonArray>

namespace talvine::backend {

namespace {

// FNV-1a over the binding's identity, kept to 27 bits so every client reads it as an exact
// integer.
qint64 bindingId(const QString& event, const QString& schema, const QString& table, const QString& filter)
{
    // The 0x1f separator keeps fields apart, so table "ab" with filter "c" hashes differently from
    // table "a" with filter "bc".
    const QByteArray key = (event + QChar(0x1f) + schema + QChar(0x1f) + table + QChar(0x1f) + filter).toUtf8();
    quint32 h = 2166136261u;
    for (const char c : key) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    // The mask keeps the low 27 bits, giving ids from 0 to 134217727.
    return qint64(h & 0x7ffffff);
}

// Keys absent from the row are left out rather than added as null.
QJsonObject onlyKeys(const QJsonObject& row, const QStringList& keys)
{
    QJsonObject out;
    for (const QString& key : keys)
        if (row.contains(key))
            out.insert(key, row.value(key));
    return out;
}

// The old row as a delivery carries it: only the primary key unless the table replicates whole
// rows, and never more for a DELETE on a table with row security, whose readers cannot be checked
// any more.
QJsonObject deliveredOldRecord(const CapturedChange& change, const CapturedTable& table)
{
    const bool isDelete = change.type == QLatin1String("DELETE");
    // For example, a REPLICA IDENTITY FULL table delivers the whole old row on UPDATE, but only
    // its key columns on DELETE once row security is on; a table without full identity always
    // delivers only the key.
    const bool whole = table.replicaIdentityFull && !(isDelete && table.rowSecurity);
    return whole ? change.oldRecord : onlyKeys(change.oldRecord, table.primaryKey);
}

}  // namespace

QString CapturedTable::columnType(const QString& column) const
{
    for (const ChangeColumn& c : columns)
        if (c.name == column)
            return c.type;
    return {};
}

PostgresChangesBinding PostgresChangesBinding::fromParams(const QJsonObject& params)
{
    PostgresChangesBinding b;
    b.params = params;
    // Upper-casing lets "insert" match "INSERT"; a non-text event becomes empty text, which
    // problem rejects.
    b.event = params.value(QStringLiteral("event")).toString().toUpper();
    b.table = params.value(QStringLiteral("table")).toString();
    b.schema = params.value(QStringLiteral("schema")).toString();
    // The schema defaults only when a table is named; with neither, schema stays empty and problem
    // reports the binding as unavailable.
    if (b.schema.isEmpty() && !b.table.isEmpty())
        b.schema = QStringLiteral("public");
    b.filterText = params.value(QStringLiteral("filter")).toString();
    // filter stays empty both when there is no text and when the text does not parse; matches
    // tells these apart by filterText.
    if (!b.filterText.isEmpty())
        b.filter = ChangeFilter::parse(b.filterText);
    // The id is taken from the normalised values, so "insert" on table t and "INSERT" on public.t
    // get the same id.
    b.id = bindingId(b.event, b.schema, b.table, b.filterText);
    return b;
}

QJsonObject PostgresChangesBinding::replyEntry() const
{
    // The client's params are echoed whole, including keys this code does not read, with id added.
    QJsonObject entry = params;
    entry.insert(QStringLiteral("id"), id);
    return entry;
}

QString PostgresChangesBinding::problem(
    const std::function<const CapturedTable*(const QString&, const QString&)>& lookup,
    const std::function<bool(const QString&)>& tablesInSchema) const
{
    static const QStringList events{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                    QStringLiteral("*")};
    // The raw value is checked because event was already converted to text, where a number or
    // object would look like empty text.
    const QJsonValue eventValue = params.value(QStringLiteral("event"));
    if (!eventValue.isString() || !events.contains(event))
        return QStringLiteral("Invalid `event` param: %1; expected INSERT, UPDATE, DELETE or *")
            .arg(eventValue.isString() ? eventValue.toString() : QStringLiteral("none"));
    // Null or absent is allowed for these; only a present non-text value is refused.
    for (const char* key : {"schema", "table", "filter"}) {
        const QJsonValue v = params.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull() && !v.isString())
            return QStringLiteral("Invalid `%1` param: expected text").arg(QLatin1String(key));
    }
    if (!filterText.isEmpty()) {
        QString why;
        // Parsed again only to get the reason text; fromParams kept no error.
        if (!ChangeFilter::parse(filterText, &why))
            return QStringLiteral("Error parsing `filter` params: %1 (%2)").arg(filterText, why);
    }
    const auto unavailable = [&] {
        return QStringLiteral("Unable to subscribe to changes with given parameters. Please check Realtime is "
                              "enabled for the given connect parameters: [event: %1, schema: %2, table: %3, "
                              "filters: [%4]]")
            .arg(event, schema, table.isEmpty() ? QStringLiteral("*") : table, filterText);
    };
    // Reached only when neither schema nor table was given.
    if (schema.isEmpty())
        return unavailable();
    // With no table, the binding covers the whole schema: it needs just one captured table there,
    // and its filter is not checked against any columns.
    if (table.isEmpty())
        return tablesInSchema(schema) ? QString() : unavailable();
    // lookup is the caller's; the pointer is used only within this call.
    const CapturedTable* captured = lookup(schema, table);
    if (!captured)
        return unavailable();
    // filter is set here, as the parse above succeeded for the same text.
    if (filter) {
        const QString type = captured->columnType(filter->column);
        if (type.isEmpty())
            return QStringLiteral("Error parsing `filter` params: %1 (no column %2 in %3.%4)")
                .arg(filterText, filter->column, schema, table);
        if (!filter->acceptsType(type))
            return QStringLiteral("Error parsing `filter` params: %1 (invalid input for type %2)")
                .arg(filterText, type);
    }
    return {};
}

bool PostgresChangesBinding::matches(const CapturedChange& change, const CapturedTable& table) const
{
    // An empty binding table matches every table of the schema, but the schema itself must be
    // equal.
    if (change.schema != schema || (!this->table.isEmpty() && change.table != this->table))
        return false;
    if (event != QLatin1String("*") && event != change.type)
        return false;
    if (!filterText.isEmpty()) {
        // A filter that did not parse never matches, rather than being ignored.
        if (!filter)
            return false;
        const QString type = table.columnType(filter->column);
        // A column that is not in the table as currently known makes the binding match nothing.
        if (type.isEmpty())
            return false;
        // A DELETE is judged on what it delivers: a filter on a column left out of it would tell
        // its subscriber that column's value.
        const QJsonObject row
            = change.type == QLatin1String("DELETE") ? deliveredOldRecord(change, table) : change.record;
        if (!filter->matches(row, type))
            return false;
    }
    return true;
}

QJsonObject postgresChangesPayload(const CapturedChange& change, const CapturedTable& table, const QList<qint64>& ids)
{
    // Every column is listed with its type, whatever the change type and even when the payload
    // carries an error.
    QJsonArray columns;
    for (const ChangeColumn& c : table.columns)
        columns.append(QJsonObject{{QStringLiteral("name"), c.name}, {QStringLiteral("type"), c.type}});

    QJsonObject data{{QStringLiteral("schema"), change.schema},
                     {QStringLiteral("table"), change.table},
                     {QStringLiteral("commit_timestamp"), change.commitTimestamp},
                     {QStringLiteral("type"), change.type},
                     {QStringLiteral("columns"), columns}};
    // Without a primary key no row data is sent at all, only the error.
    if (table.primaryKey.isEmpty()) {
        data.insert(QStringLiteral("errors"), QJsonArray{QStringLiteral("Error 400: Bad Request, no primary key")});
    } else {
        // INSERT and UPDATE carry record; UPDATE and DELETE carry old_record, trimmed by
        // deliveredOldRecord.
        if (change.type != QLatin1String("DELETE"))
            data.insert(QStringLiteral("record"), change.record);
        if (change.type != QLatin1String("INSERT"))
            data.insert(QStringLiteral("old_record"), deliveredOldRecord(change, table));
        // errors is always present: null on success, an array otherwise.
        data.insert(QStringLiteral("errors"), QJsonValue::Null);
    }

    // ids lists every binding of the channel that matched, so one push can answer several
    // bindings.
    QJsonArray idList;
    for (const qint64 id : ids)
        idList.append(id);
    return QJsonObject{{QStringLiteral("ids"), idList}, {QStringLiteral("data"), data}};
}

}  // namespace talvine::backend
