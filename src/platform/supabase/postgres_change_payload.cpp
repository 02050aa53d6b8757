/*
 * Turns a postgres_changes message into a PostgresChangePayload and encodes listener filters.
 * Column values that arrive as strings are converted according to the type name given for that
 * column in the message's columns list. Array types, marked by a leading '_', are converted
 * element by element, and other types by convertScalar. Filter values are quoted only when they
 * contain characters that would break the filter syntax.
 */
#include "supabase/postgres_change_payload.h"

#include "supabase/postgrest_condition.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace talvine::supabase {

namespace {

// Unknown types, and text that does not parse for its type, stay as the original string.
QJsonValue convertScalar(const QString& type, const QString& text)
{
    static const QStringList numeric{QStringLiteral("int2"),   QStringLiteral("int4"),   QStringLiteral("int8"),
                                     QStringLiteral("float4"), QStringLiteral("float8"), QStringLiteral("numeric"),
                                     QStringLiteral("oid")};
    if (type == QLatin1String("bool")) {
        // Accepts PostgreSQL's t/f spelling as well as true/false; anything else is kept as text.
        if (text == QLatin1String("t") || text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("f") || text == QLatin1String("false"))
            return false;
        return text;
    }
    if (numeric.contains(type)) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        // Every numeric type becomes a double, so "12.5" typed numeric gives 12.5 and "7" typed
        // int4 gives 7.
        return ok ? QJsonValue(d) : QJsonValue(text);
    }
    if (type == QLatin1String("json") || type == QLatin1String("jsonb")) {
        // Wrapping in brackets lets a scalar such as null or 3 parse; element 0 is the value.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + text.toUtf8() + "]");
        return doc.isArray() ? doc.array().at(0) : QJsonValue(text);
    }
    // Puts the ISO 'T' between date and time, so "YYYY-MM-DD HH:MM:SS" reads as
    // "YYYY-MM-DDTHH:MM:SS".
    if (type == QLatin1String("timestamp"))
        return QString(text).replace(QLatin1Char(' '), QLatin1Char('T'));
    return text;
}

QJsonValue convertValue(const QString& type, const QJsonValue& value)
{
    // Values that are already JSON numbers, booleans, objects or null pass through unchanged.
    if (!value.isString())
        return value;
    const QString text = value.toString();
    if (type.startsWith(QLatin1Char('_'))) {
        // A PostgreSQL array literal such as {1,2,3}; try JSON first ({} -> [] for arrays).
        if (text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}'))) {
            const QString inner = text.mid(1, text.size() - 2);
            // For example {1,2,3} becomes [1,2,3] and parses. String elements, as in {"t","f"},
            // are then converted by the element type, which is the type without its '_'.
            const QJsonDocument doc = QJsonDocument::fromJson("[" + inner.toUtf8() + "]");
            QJsonArray out;
            if (doc.isArray()) {
                for (const QJsonValue& item : doc.array())
                    out.append(item.isString() ? convertScalar(type.mid(1), item.toString()) : item);
                return out;
            }
            // Unquoted text elements such as {a,b} are not JSON, so the text is split on commas
            // into ["a","b"] and empty parts are dropped.
            for (const QString& part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts))
                out.append(convertScalar(type.mid(1), part));
            return out;
        }
        // For an array type, a string that is not shaped like {...} stays as it is.
        return text;
    }
    return convertScalar(type, text);
}

QJsonObject convertRecord(const QJsonObject& record, const QJsonArray& columns)
{
    QJsonObject out = record;
    for (const QJsonValue& column : columns) {
        const QString name = column.toObject().value(QStringLiteral("name")).toString();
        const QString type = column.toObject().value(QStringLiteral("type")).toString();
        // Only columns present in the record are converted; fields with no entry in columns are
        // copied unchanged.
        if (out.contains(name))
            out.insert(name, convertValue(type, out.value(name)));
    }
    return out;
}

QString realtimeQuote(const QString& value)
{
    // Quotes a value that contains list or quote characters or has leading or trailing whitespace;
    // "a,b" gets quoted while "abc" stays bare.
    const bool needsQuotes = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('('))
        || value.contains(QLatin1Char(')')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\\'))
        || value != value.trimmed();
    return needsQuotes ? quoteFilterValue(value) : value;
}

}  // namespace

PostgresChangePayload PostgresChangePayload::fromMessage(const QJsonObject& data)
{
    PostgresChangePayload p;
    p.schema = data.value(QStringLiteral("schema")).toString();
    p.table = data.value(QStringLiteral("table")).toString();
    p.commitTimestamp = data.value(QStringLiteral("commit_timestamp")).toString();
    // The match ignores case, and any other type, including a missing one, counts as insert.
    const QString type = data.value(QStringLiteral("type")).toString().toUpper();
    p.eventType = type == QLatin1String("UPDATE") ? PostgresChangeEvent::update
        : type == QLatin1String("DELETE")         ? PostgresChangeEvent::delete_
                                                  : PostgresChangeEvent::insert;
    const QJsonArray columns = data.value(QStringLiteral("columns")).toArray();
    // A DELETE gets no new record and an INSERT no old one; an UPDATE gets both.
    if (p.eventType != PostgresChangeEvent::delete_)
        p.newRecord = convertRecord(data.value(QStringLiteral("record")).toObject(), columns);
    if (p.eventType != PostgresChangeEvent::insert)
        p.oldRecord = convertRecord(data.value(QStringLiteral("old_record")).toObject(), columns);
    p.errors = data.value(QStringLiteral("errors"));
    return p;
}

QString PostgresChangePayload::eventName(PostgresChangeEvent event)
{
    switch (event) {
    case PostgresChangeEvent::all:
        return QStringLiteral("*");
    case PostgresChangeEvent::insert:
        return QStringLiteral("INSERT");
    case PostgresChangeEvent::update:
        return QStringLiteral("UPDATE");
    case PostgresChangeEvent::delete_:
        return QStringLiteral("DELETE");
    }
    // Reached only for a value outside the enum.
    return {};
}

QString PostgresChangeFilter::encode() const
{
    // Indexed by the enum's numeric value, so this order must match PostgresChangeFilterType.
    static const char* const kOps[] = {"eq", "neq", "lt", "lte", "gt", "gte", "in"};
    QString operand;
    // For in, each list element is quoted on its own and the elements are joined as (a,b), giving
    // column=in.(a,b).
    if (type == PostgresChangeFilterType::in) {
        QStringList parts;
        for (const QVariant& v : value.toList())
            parts.append(realtimeQuote(filterValueText(v)));
        operand = QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    } else {
        operand = realtimeQuote(filterValueText(value));
    }
    return column + QLatin1Char('=') + QLatin1String(kOps[int(type)]) + QLatin1Char('.') + operand;
}

}  // namespace talvine::supabase
