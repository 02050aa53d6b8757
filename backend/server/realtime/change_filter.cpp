/*
 * Parses and evaluates row filters written as "column=operator.value". parse splits the text into
 * column, operator and operand list. acceptsType checks that every operand can be read as the
 * column's PostgreSQL type, and matches tests a JSON row's value against the operands. Comparison
 * maps the type name to a TypeClass and reads both sides into one form: integer, double, bool, hex
 * uuid or microseconds. It then orders them; a side that cannot be read makes the comparison fail,
 * and no operator accepts a failed comparison.
 */
#include "realtime/change_filter.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <array>
#include <cmath>

namespace talvine::backend {

namespace {

enum class TypeClass { integer, floating, boolean, uuid, timestamptz, timestamp, date, text };

// Any type name not listed, such as varchar or jsonb, is compared as text.
TypeClass classify(const QString& type)
{
    static const QStringList integers{QStringLiteral("int2"), QStringLiteral("int4"), QStringLiteral("int8"),
                                      QStringLiteral("oid")};
    static const QStringList floats{QStringLiteral("float4"), QStringLiteral("float8"), QStringLiteral("numeric")};
    if (integers.contains(type))
        return TypeClass::integer;
    if (floats.contains(type))
        return TypeClass::floating;
    if (type == QLatin1String("bool"))
        return TypeClass::boolean;
    if (type == QLatin1String("uuid"))
        return TypeClass::uuid;
    if (type == QLatin1String("timestamptz"))
        return TypeClass::timestamptz;
    if (type == QLatin1String("timestamp"))
        return TypeClass::timestamp;
    if (type == QLatin1String("date"))
        return TypeClass::date;
    return TypeClass::text;
}

// Surrounding whitespace is allowed, but "3.5" is not an integer and reads as nothing.
std::optional<qint64> readInteger(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> readFloat(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("NaN"), Qt::CaseInsensitive) == 0)
        return std::nan("");
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// The boolean spellings PostgreSQL accepts, after trimming and lower-casing; anything else reads
// as nothing.
std::optional<bool> readBool(const QString& text)
{
    const QString t = text.trimmed().toLower();
    static const QStringList yes{QStringLiteral("t"),   QStringLiteral("true"), QStringLiteral("y"),
                                 QStringLiteral("yes"), QStringLiteral("on"),   QStringLiteral("1")};
    static const QStringList no{QStringLiteral("f"),  QStringLiteral("false"), QStringLiteral("n"),
                                QStringLiteral("no"), QStringLiteral("off"),   QStringLiteral("0")};
    if (yes.contains(t))
        return true;
    if (no.contains(t))
        return false;
    return std::nullopt;
}

// The 32 lower-case hex digits of a uuid in any of PostgreSQL's input spellings.
std::optional<QString> readUuid(const QString& text)
{
    // Braces are stripped only as a pair, then every hyphen anywhere, so braced, hyphenated and
    // plain spellings of one uuid give the same string. These strings are then ordered as text.
    QString t = text.trimmed().toLower();
    if (t.startsWith(QLatin1Char('{')) && t.endsWith(QLatin1Char('}')))
        t = t.mid(1, t.size() - 2);
    t.remove(QLatin1Char('-'));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    return hex.match(t).hasMatch() ? std::optional<QString>(t) : std::nullopt;
}

// Microseconds since the epoch of a PostgreSQL or ISO 8601 timestamp text ("2024-05-01",
// "2024-05-01 12:00:00.123456+00", "2024-05-01T12:00:00Z"). Without a zone the time is read as
// UTC; withZone false ignores any zone, as a timestamp without time zone does.
std::optional<qint64> readTimestamp(const QString& text, bool withZone)
{
    // The captures are year, month and day; an optional hour and minute; optional seconds; up to
    // six fraction digits; and a zone of Z, ±hh, ±hhmm or ±hh:mm. Fraction digits past six are
    // matched but dropped.
    static const QRegularExpression re(
        QStringLiteral(
            R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,6})\d*)?)?)?\s*(Z|[+-]\d{2}(?::?\d{2})?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hours = m.captured(4).toInt(), minutes = m.captured(5).toInt(), seconds = m.captured(6).toInt();
    // QDate rejects impossible dates. Hour 24 and second 60 pass this check and simply add time,
    // so 24:00 lands on the next day.
    if (!date.isValid() || hours > 24 || minutes > 59 || seconds > 60)
        return std::nullopt;
    const QString fraction = m.captured(7);
    // Fraction digits are padded on the right to microseconds: ".5" gives 500000 and ".123" gives
    // 123000.
    const qint64 micros
        = fraction.isEmpty() ? 0 : (fraction + QString(6 - fraction.size(), QLatin1Char('0'))).toLongLong();
    qint64 offsetSeconds = 0;
    const QString zone = m.captured(8);
    // The zone's sign applies to hours and minutes together. "+05:30" gives 19800 seconds, which
    // are subtracted to reach UTC.
    if (withZone && !zone.isEmpty() && zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const qint64 zh = digits.left(2).toLongLong();
        const qint64 zm = digits.size() > 2 ? digits.mid(2).toLongLong() : 0;
        offsetSeconds = (zh * 3600 + zm * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // Days from 1970-01-01 times 86400, plus the clock time. "2024-05-01T12:00:00+02" gives the
    // same value as "2024-05-01T10:00:00Z". Dates before 1970 give negative days.
    const qint64 days = QDate(1970, 1, 1).daysTo(date);
    const qint64 secs = days * 86400 + hours * 3600 + minutes * 60 + seconds - offsetSeconds;
    return secs * 1'000'000 + micros;
}

// The row value as PostgreSQL would print it (JSON rows carry numbers, booleans and nested JSON).
QString valueText(const QJsonValue& value)
{
    // Whole numbers print without a decimal point, so 3.0 prints as "3"; other numbers print with
    // 17 significant digits. Arrays and objects print as compact JSON, and null or undefined as an
    // empty string.
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const qint64 n = value.toInteger();
        return double(n) == value.toDouble() ? QString::number(n) : QString::number(value.toDouble(), 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// Orders with operator< alone, and gives nothing if either side failed to read.
template <class T> std::optional<int> order(const std::optional<T>& a, const std::optional<T>& b)
{
    if (!a || !b)
        return std::nullopt;
    return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

// -1, 0 or 1 as the row value compares with the operand under the column's type; nothing when
// the two cannot be compared (which no operator passes).
std::optional<int> compare(const QJsonValue& value, const QString& operand, TypeClass type)
{
    switch (type) {
    case TypeClass::integer: {
        std::optional<qint64> v;
        // A JSON number counts as an integer only when it has no fractional part. So 2.5 in an
        // integer column cannot be compared and matches under no operator.
        if (value.isDouble() && double(value.toInteger()) == value.toDouble())
            v = value.toInteger();
        else if (value.isString())
            v = readInteger(value.toString());
        return order(v, readInteger(operand));
    }
    case TypeClass::floating: {
        std::optional<double> v = value.isDouble() ? std::optional<double>(value.toDouble())
            : value.isString()                     ? readFloat(value.toString())
                                                   : std::nullopt;
        std::optional<double> o = readFloat(operand);
        // NaN is handled before order, because < is false both ways for NaN and order would report
        // it equal to every number.
        if (v && o && (std::isnan(*v) || std::isnan(*o))) {
            // NaN equals NaN and sorts above every number, as in PostgreSQL.
            const bool vn = std::isnan(*v), on = std::isnan(*o);
            return vn == on ? 0 : (vn ? 1 : -1);
        }
        return order(v, o);
    }
    case TypeClass::boolean: {
        std::optional<bool> v = value.isBool() ? std::optional<bool>(value.toBool())
            : value.isString()                 ? readBool(value.toString())
                                               : std::nullopt;
        return order(v, readBool(operand));
    }
    case TypeClass::uuid:
        return order(value.isString() ? readUuid(value.toString()) : std::nullopt, readUuid(operand));
    case TypeClass::timestamptz:
    case TypeClass::timestamp: {
        const bool zoned = type == TypeClass::timestamptz;
        // For timestamp both sides ignore their zones; for timestamptz both are shifted to UTC
        // before comparing.
        return order(value.isString() ? readTimestamp(value.toString(), zoned) : std::nullopt,
                     readTimestamp(operand, zoned));
    }
    case TypeClass::date: {
        // A date compares by whole days since the epoch, so any time part on either side is
        // dropped.
        auto day = [](const std::optional<qint64>& t) {
            return t ? std::optional<qint64>(*t / (86400LL * 1'000'000)) : std::nullopt;
        };
        return order(day(value.isString() ? readTimestamp(value.toString(), false) : std::nullopt),
                     day(readTimestamp(operand, false)));
    }
    case TypeClass::text: {
        // Text compares the printed row value with the operand as given, case-sensitively, by
        // UTF-16 code unit.
        const int c = valueText(value).compare(operand);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
    return std::nullopt;
}

// Used by acceptsType. All three time classes are checked with zones read, so a zoned operand is
// accepted for a date column too.
bool readable(const QString& operand, TypeClass type)
{
    switch (type) {
    case TypeClass::integer:
        return readInteger(operand).has_value();
    case TypeClass::floating:
        return readFloat(operand).has_value();
    case TypeClass::boolean:
        return readBool(operand).has_value();
    case TypeClass::uuid:
        return readUuid(operand).has_value();
    case TypeClass::timestamptz:
    case TypeClass::timestamp:
    case TypeClass::date:
        return readTimestamp(operand, true).has_value();
    case TypeClass::text:
        return true;
    }
    return false;
}

// Reads one double-quoted value starting at text[pos] == '"'; pos ends after the closing quote.
std::optional<QString> readQuoted(const QString& text, qsizetype& pos)
{
    QString out;
    for (++pos; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('\\')) {
            if (++pos >= text.size())
                return std::nullopt;
            out.append(text.at(pos));
        } else if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        } else {
            out.append(c);
        }
    }
    return std::nullopt;
}

// Splits the inside of "(...)" at commas. A quoted item may hold commas but may be followed only
// by spaces, then a comma or the end. An unquoted item is trimmed and may not be empty or contain
// a quote. a, "b,c" ,d gives a, b,c and d; "a,,b" and a trailing comma fail.
std::optional<QStringList> readList(const QString& inner)
{
    QStringList items;
    qsizetype pos = 0;
    // A blank inside gives an empty list, with which in matches no row.
    if (inner.trimmed().isEmpty())
        return items;
    while (true) {
        while (pos < inner.size() && inner.at(pos).isSpace())
            ++pos;
        QString item;
        if (pos < inner.size() && inner.at(pos) == QLatin1Char('"')) {
            std::optional<QString> quoted = readQuoted(inner, pos);
            if (!quoted)
                return std::nullopt;
            item = *quoted;
            while (pos < inner.size() && inner.at(pos).isSpace())
                ++pos;
            if (pos < inner.size() && inner.at(pos) != QLatin1Char(','))
                return std::nullopt;
        } else {
            const qsizetype comma = inner.indexOf(QLatin1Char(','), pos);
            const qsizetype end = comma < 0 ? inner.size() : comma;
            item = inner.mid(pos, end - pos).trimmed();
            if (item.isEmpty() || item.contains(QLatin1Char('"')))
                return std::nullopt;
            pos = end;
        }
        items.append(item);
        if (pos >= inner.size())
            return items;
        ++pos;  // the comma
    }
}

}  // namespace

std::optional<ChangeFilter> ChangeFilter::parse(const QString& text, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<ChangeFilter> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The column is everything before the first '=', and the operator runs to the first '.' after
    // it, so the operand may itself hold '.' or '='. "price=gte.9.5" gives price, gte and "9.5".
    // An '=' at the very start, leaving no column, is refused.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return fail(QStringLiteral("expected column=operator.value"));
    const qsizetype dot = text.indexOf(QLatin1Char('.'), eq + 1);
    if (dot < 0)
        return fail(QStringLiteral("expected column=operator.value"));

    // Operator names must match exactly in lower case; "EQ" is unknown.
    static const std::array<std::pair<const char*, ChangeFilterOp>, 7> kOps{{{"eq", ChangeFilterOp::eq},
                                                                             {"neq", ChangeFilterOp::neq},
                                                                             {"lt", ChangeFilterOp::lt},
                                                                             {"lte", ChangeFilterOp::lte},
                                                                             {"gt", ChangeFilterOp::gt},
                                                                             {"gte", ChangeFilterOp::gte},
                                                                             {"in", ChangeFilterOp::in}}};
    const QString opText = text.mid(eq + 1, dot - eq - 1);
    const auto op
        = std::find_if(kOps.begin(), kOps.end(), [&](const auto& p) { return opText == QLatin1String(p.first); });
    if (op == kOps.end())
        return fail(QStringLiteral("unknown operator %1").arg(opText));

    ChangeFilter filter;
    filter.column = text.left(eq);
    filter.op = op->second;
    const QString operand = text.mid(dot + 1);
    if (filter.op == ChangeFilterOp::in) {
        // in needs its operand wrapped in parentheses: "(1,2,3)" gives three values.
        if (!operand.startsWith(QLatin1Char('(')) || !operand.endsWith(QLatin1Char(')')) || operand.size() < 2)
            return fail(QStringLiteral("in expects a list in parentheses"));
        std::optional<QStringList> items = readList(operand.mid(1, operand.size() - 2));
        if (!items)
            return fail(QStringLiteral("malformed list %1").arg(operand));
        filter.values = *items;
    } else if (operand.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        std::optional<QString> quoted = readQuoted(operand, pos);
        if (!quoted || pos != operand.size())
            return fail(QStringLiteral("malformed quoted value %1").arg(operand));
        filter.values = QStringList{*quoted};
    } else {
        filter.values = QStringList{operand};
    }
    return filter;
}

bool ChangeFilter::acceptsType(const QString& type) const
{
    const TypeClass cls = classify(type);
    // Text columns accept any operand. An in with an empty list is also accepted, since all_of
    // over no values is true.
    return std::all_of(values.begin(), values.end(), [&](const QString& v) { return readable(v, cls); });
}

bool ChangeFilter::matches(const QJsonObject& row, const QString& type) const
{
    const QJsonValue value = row.value(column);
    // A null or missing column never matches, not even under neq.
    if (value.isNull() || value.isUndefined())
        return false;
    const TypeClass cls = classify(type);
    if (op == ChangeFilterOp::in) {
        // in matches when any listed value compares equal; a value that cannot be compared never
        // counts as equal.
        return std::any_of(values.begin(), values.end(), [&](const QString& v) { return compare(value, v, cls) == 0; });
    }
    if (values.isEmpty())
        return false;
    // Every operator except in uses the first value only. A comparison that cannot be made rejects
    // the row under every operator, neq included.
    const std::optional<int> c = compare(value, values.first(), cls);
    if (!c)
        return false;
    switch (op) {
    case ChangeFilterOp::eq:
        return *c == 0;
    case ChangeFilterOp::neq:
        return *c != 0;
    case ChangeFilterOp::lt:
        return *c < 0;
    case ChangeFilterOp::lte:
        return *c <= 0;
    case ChangeFilterOp::gt:
        return *c > 0;
    case ChangeFilterOp::gte:
        return *c >= 0;
    case ChangeFilterOp::in:
        break;
    }
    return false;
}

}  // namespace talvine::backend
