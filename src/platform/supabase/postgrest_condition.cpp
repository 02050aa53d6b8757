/*
 * Renders filter values and or/and condition trees into PostgREST filter text. filterValueText
 * turns a QVariant into text. quoteFilterValue and encodeInList wrap that text in quotes, so
 * commas, dots or parentheses inside a value stay part of it. PostgrestCondition factories build
 * "column.op.value" strings through compare(), and not_, and_ and or_ wrap or join those strings.
 * The builder's in(), not_() and or_() use the same helpers.
 */
#include "supabase/postgrest_condition.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QUuid>

namespace talvine::supabase {

// An invalid or null QVariant gives "null". Any type not listed falls back to QVariant::toString,
// so the int 42 gives "42".
QString filterValueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Date-times keep milliseconds and dates use the plain ISO form; both are ISO 8601.
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QUuid:
        return value.toUuid().toString(QUuid::WithoutBraces);
    // Doubles and floats use 17 significant digits so the text reads back as the same double: 0.1
    // gives 0.10000000000000001.
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

// Escapes only backslash and double quote, then adds the surrounding quotes: the value a"b becomes
// "a\"b".
QString quoteFilterValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 2);
    out.append(QLatin1Char('"'));
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    out.append(QLatin1Char('"'));
    return out;
}

// Each element is rendered and then quoted: {1, "x,y"} gives ("1","x,y"), so the inner comma stays
// inside its element. An empty list gives ().
QString encodeInList(const QVariantList& values)
{
    QStringList parts;
    parts.reserve(values.size());
    for (const QVariant& v : values)
        parts.append(quoteFilterValue(filterValueText(v)));
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Each wire name matches its enum name; the empty fallback is reached only for a value outside the
// enum.
QString operatorName(FilterOperator op)
{
    switch (op) {
    case FilterOperator::eq:
        return QStringLiteral("eq");
    case FilterOperator::neq:
        return QStringLiteral("neq");
    case FilterOperator::gt:
        return QStringLiteral("gt");
    case FilterOperator::gte:
        return QStringLiteral("gte");
    case FilterOperator::lt:
        return QStringLiteral("lt");
    case FilterOperator::lte:
        return QStringLiteral("lte");
    case FilterOperator::like:
        return QStringLiteral("like");
    case FilterOperator::ilike:
        return QStringLiteral("ilike");
    case FilterOperator::is:
        return QStringLiteral("is");
    case FilterOperator::in:
        return QStringLiteral("in");
    }
    return {};
}

QString isValueText(std::optional<bool> value)
{
    if (!value)
        return QStringLiteral("null");
    return *value ? QStringLiteral("true") : QStringLiteral("false");
}

// Puts a backslash before every backslash, % and _, so 50%_off becomes 50\%\_off and matches only
// that text.
QString escapeLikePattern(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

// Here a scalar operand is always quoted, unlike the builder's plain filters: eq("name", "a,b")
// gives name.eq."a,b", and the comma cannot split the tree. in gets a quoted list and is gets bare
// null, true or false.
PostgrestCondition PostgrestCondition::compare(const QString& column, FilterOperator op, const QVariant& value)
{
    QString operand;
    if (op == FilterOperator::in)
        operand = encodeInList(value.toList());
    else if (op == FilterOperator::is)
        operand = isValueText(value.isNull() ? std::nullopt : std::optional<bool>(value.toBool()));
    else
        operand = quoteFilterValue(filterValueText(value));
    return PostgrestCondition(column + QLatin1Char('.') + operatorName(op) + QLatin1Char('.') + operand);
}

PostgrestCondition PostgrestCondition::eq(const QString& c, const QVariant& v)
{
    return compare(c, FilterOperator::eq, v);
}
PostgrestCondition PostgrestCondition::neq(const QString& c, const QVariant& v)
{
    return compare(c, FilterOperator::neq, v);
}
PostgrestCondition PostgrestCondition::gt(const QString& c, const QVariant& v)
{
    return compare(c, FilterOperator::gt, v);
}
PostgrestCondition PostgrestCondition::gte(const QString& c, const QVariant& v)
{
    return compare(c, FilterOperator::gte, v);
}
PostgrestCondition PostgrestCondition::lt(const QString& c, const QVariant& v)
{
    return compare(c, FilterOperator::lt, v);
}
PostgrestCondition PostgrestCondition::lte(const QString& c, const QVariant& v)
{
    return compare(c, FilterOperator::lte, v);
}
// Goes through compare, so the pattern is quoted like any other value.
PostgrestCondition PostgrestCondition::like(const QString& c, const QString& p)
{
    return compare(c, FilterOperator::like, p);
}
PostgrestCondition PostgrestCondition::ilike(const QString& c, const QString& p)
{
    return compare(c, FilterOperator::ilike, p);
}
PostgrestCondition PostgrestCondition::in(const QString& c, const QVariantList& v)
{
    return compare(c, FilterOperator::in, v);
}

// Skips compare because the value is already an optional bool; nothing maps to null.
PostgrestCondition PostgrestCondition::is(const QString& column, std::optional<bool> value)
{
    return PostgrestCondition(column + QStringLiteral(".is.") + isValueText(value));
}

// A single comparison gets not inserted after its column (the text before the first dot), so
// age.gt."5" becomes age.not.gt."5"; an and/or tree gets the prefix instead.
PostgrestCondition PostgrestCondition::not_(const PostgrestCondition& condition)
{
    // "col.op.value" -> "col.not.op.value"; "and(...)" -> "not.and(...)".
    const QString& text = condition.m_text;
    if (text.startsWith(QLatin1String("and(")) || text.startsWith(QLatin1String("or(")))
        return PostgrestCondition(QStringLiteral("not.") + text);
    const int dot = text.indexOf(QLatin1Char('.'));
    return PostgrestCondition(text.left(dot) + QStringLiteral(".not") + text.mid(dot));
}

namespace {
// Comma-joins encoded conditions so trees can nest: or_({and_({a, b}), c}) encodes as
// or(and(a,b),c). An empty list yields and() or or().
QString joinConditions(const QList<PostgrestCondition>& conditions)
{
    QStringList parts;
    for (const auto& c : conditions)
        parts.append(c.encode());
    return parts.join(QLatin1Char(','));
}
}  // namespace

PostgrestCondition PostgrestCondition::and_(const QList<PostgrestCondition>& conditions)
{
    return PostgrestCondition(QStringLiteral("and(") + joinConditions(conditions) + QLatin1Char(')'));
}

PostgrestCondition PostgrestCondition::or_(const QList<PostgrestCondition>& conditions)
{
    return PostgrestCondition(QStringLiteral("or(") + joinConditions(conditions) + QLatin1Char(')'));
}

}  // namespace talvine::supabase
