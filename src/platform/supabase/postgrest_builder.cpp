/*
 * Turns chained builder calls into one PostgREST HTTP request and decodes the answer. Each call
 * edits shared state: the ordered query items in m_query, the Prefer tokens in m_prefer, and the
 * method, body and row mode. buildRequest() reads all of them at once. Order still matters in
 * places: select() only asks for written rows back when a write method came before it, and a later
 * write method replaces the method set earlier. execute() copies the builder into run(), which
 * sends through the context, turns failures into PostgrestException, decodes the body (off the
 * calling thread from 64 KiB), reads the count and narrows rows for maybeSingle.
 */
#include "supabase/postgrest_builder.h"

#include "supabase/postgrest_exception.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

namespace talvine::supabase {

namespace {

// Bodies of at least 64 KiB are parsed on a worker thread by decodeBody; smaller ones are parsed
// inline on the caller's thread.
constexpr qsizetype kOffThreadDecodeBytes = 64 * 1024;

// Prefer token for a count option; the empty fallback is reached only for a value outside the
// enum.
QString countName(CountOption c)
{
    switch (c) {
    case CountOption::exact:
        return QLatin1String("count=exact");
    case CountOption::planned:
        return QLatin1String("count=planned");
    case CountOption::estimated:
        return QLatin1String("count=estimated");
    }
    return {};
}

// Drops whitespace outside double quotes, so "*, jobs( title )" becomes "*,jobs(title)", while the
// space inside a quoted column name is kept. Each quote character toggles the quoted state and is
// kept in the output.
QString stripSelect(const QString& columns)
{
    QString out;
    bool quoted = false;
    for (const QChar c : columns) {
        if (c.isSpace() && !quoted)
            continue;
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        out.append(c);
    }
    return out;
}

// Query key scoped to an embed: ("jobs", "order") gives "jobs.order"; an empty table leaves the
// key unchanged, so it applies to the top-level rows.
QString prefixed(const QString& referencedTable, const QString& key)
{
    return referencedTable.isEmpty() ? key : referencedTable + QLatin1Char('.') + key;
}

// Decodes a response body into a JSON value; text that is not valid JSON comes back as a string
// holding the raw body.
QJsonValue parseJson(const QByteArray& body)
{
    qsizetype i = 0;
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body.at(i))))
        ++i;
    // An empty or whitespace-only body decodes to null, as with writes that return no
    // representation.
    if (i == body.size())
        return QJsonValue::Null;
    const char first = body.at(i);
    if (first == '{' || first == '[') {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        // A body that starts like an object or array but fails to parse is returned as text.
        if (error.error != QJsonParseError::NoError)
            return QJsonValue(QString::fromUtf8(body));
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }
    // QJsonDocument only accepts an object or array at the top level, so a bare scalar such as 42
    // or "ok" is wrapped as [42] and its single element is taken back out.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]");
    if (!doc.isArray())
        return QJsonValue(QString::fromUtf8(body));
    return doc.array().at(0);
}

// Missing, null or non-string fields give an empty string, so an error object without a hint
// yields an empty hint.
QString textOf(const QJsonValue& v)
{
    return v.isString() ? v.toString() : QString();
}

// Builds the PGRST116 error with status 406 that the header documents for single(), with the
// actual row count in details; run() raises it when maybeSingle gets more than one row.
[[noreturn]] void throwSingleError(qsizetype rows)
{
    throw PostgrestException(
        QLatin1String("JSON object requested, multiple (or no) rows returned"), QLatin1String("PGRST116"),
        QString::fromLatin1("Results contain %1 rows, application/vnd.pgrst.object+json requires 1 row").arg(rows),
        QString(), 406);
}

}  // namespace

PostgrestBuilder::PostgrestBuilder(std::shared_ptr<const PostgrestContext> context, QString path, QByteArray method)
    : m_context(std::move(context)), m_path(std::move(path)), m_method(std::move(method))
{}

// Removes every earlier item with this key and appends the new one, so keys such as select, limit
// or columns appear once and the last call wins.
void PostgrestBuilder::setQuery(const QString& key, const QString& value)
{
    m_query.removeIf([&](const auto& item) { return item.first == key; });
    m_query.append({key, value});
}

// Appends without removing anything, so filters on the same column accumulate: gt("age", 18) and
// lt("age", 65) both reach the query as separate age= items.
void PostgrestBuilder::addFilter(const QString& column, const QString& expression)
{
    m_query.append({column, expression});
}

// Keeps at most one count= token in Prefer. Passing nothing drops an earlier token but leaves
// m_countRequested as it was, so run() still reads Content-Range if an earlier call asked for a
// count.
void PostgrestBuilder::setCount(std::optional<CountOption> count)
{
    m_prefer.removeIf([](const QString& p) { return p.startsWith(QLatin1String("count=")); });
    if (count) {
        m_prefer.append(countName(*count));
        m_countRequested = true;
    }
}

// On a write (any method other than GET or HEAD) this also replaces any return= token with
// return=representation, so the server sends back the written rows. On a read it only sets the
// select item.
PostgrestBuilder& PostgrestBuilder::select(const QString& columns)
{
    setQuery(QLatin1String("select"), stripSelect(columns));
    if (m_method != "GET" && m_method != "HEAD") {
        m_prefer.removeIf([](const QString& p) { return p.startsWith(QLatin1String("return=")); });
        m_prefer.append(QLatin1String("return=representation"));
    }
    return *this;
}

// Switches between GET and HEAD only when the builder is already a read. With head=true, run()
// never decodes a body and only the count is left; on a write the method stays as it is.
PostgrestBuilder& PostgrestBuilder::select(const QString& columns, CountOption count, bool head)
{
    if (m_method == "GET" || m_method == "HEAD")
        m_method = head ? "HEAD" : "GET";
    select(columns);
    setCount(count);
    return *this;
}

// For an array of rows, adds a columns item listing every key seen in any row, quoted, in
// first-seen order: rows {a,b} and {b,c} give "a","b","c". QJsonObject returns each row's keys in
// sorted order. A single object or an empty array gets no columns item.
PostgrestBuilder& PostgrestBuilder::insert(const QJsonValue& rows, std::optional<CountOption> count)
{
    m_method = "POST";
    m_body = rows;
    if (rows.isArray()) {
        QStringList columns;
        QSet<QString> seen;
        for (const QJsonValue& row : rows.toArray())
            for (const QString& key : row.toObject().keys())
                if (!seen.contains(key)) {
                    seen.insert(key);
                    columns.append(QLatin1Char('"') + key + QLatin1Char('"'));
                }
        if (!columns.isEmpty())
            setQuery(QLatin1String("columns"), columns.join(QLatin1Char(',')));
    }
    setCount(count);
    return *this;
}

// Starts as a plain insert without a count and puts the resolution token first in Prefer;
// on_conflict is sent only when columns are named.
PostgrestBuilder& PostgrestBuilder::upsert(const QJsonValue& rows, const QString& onConflict, bool ignoreDuplicates)
{
    insert(rows);
    m_prefer.prepend(ignoreDuplicates ? QLatin1String("resolution=ignore-duplicates")
                                      : QLatin1String("resolution=merge-duplicates"));
    if (!onConflict.isEmpty())
        setQuery(QLatin1String("on_conflict"), onConflict);
    return *this;
}

// Only the method, body and count change; filters added before or after this call choose which
// rows are patched.
PostgrestBuilder& PostgrestBuilder::update(const QJsonObject& values, std::optional<CountOption> count)
{
    m_method = "PATCH";
    m_body = values;
    setCount(count);
    return *this;
}

// Clears any body left from an earlier insert or update, so buildRequest sends none.
PostgrestBuilder& PostgrestBuilder::delete_(std::optional<CountOption> count)
{
    m_method = "DELETE";
    m_body.reset();
    setCount(count);
    return *this;
}

// Plain filters send the value unquoted, as filterValueText renders it: eq("id", 5) gives id=eq.5.
// Percent-encoding happens later, when buildUrl builds the query.
PostgrestBuilder& PostgrestBuilder::eq(const QString& c, const QVariant& v)
{
    addFilter(c, QLatin1String("eq.") + filterValueText(v));
    return *this;
}
PostgrestBuilder& PostgrestBuilder::neq(const QString& c, const QVariant& v)
{
    addFilter(c, QLatin1String("neq.") + filterValueText(v));
    return *this;
}
PostgrestBuilder& PostgrestBuilder::gt(const QString& c, const QVariant& v)
{
    addFilter(c, QLatin1String("gt.") + filterValueText(v));
    return *this;
}
PostgrestBuilder& PostgrestBuilder::gte(const QString& c, const QVariant& v)
{
    addFilter(c, QLatin1String("gte.") + filterValueText(v));
    return *this;
}
PostgrestBuilder& PostgrestBuilder::lt(const QString& c, const QVariant& v)
{
    addFilter(c, QLatin1String("lt.") + filterValueText(v));
    return *this;
}
PostgrestBuilder& PostgrestBuilder::lte(const QString& c, const QVariant& v)
{
    addFilter(c, QLatin1String("lte.") + filterValueText(v));
    return *this;
}
// The pattern is used as given; for literal text the caller escapes it with escapeLikePattern.
PostgrestBuilder& PostgrestBuilder::like(const QString& c, const QString& p)
{
    addFilter(c, QLatin1String("like.") + p);
    return *this;
}
PostgrestBuilder& PostgrestBuilder::ilike(const QString& c, const QString& p)
{
    addFilter(c, QLatin1String("ilike.") + p);
    return *this;
}
PostgrestBuilder& PostgrestBuilder::is(const QString& c, std::optional<bool> v)
{
    addFilter(c, QLatin1String("is.") + isValueText(v));
    return *this;
}
// Unlike the plain operators, each in-list element is quoted: in("id", {1, 2}) gives
// id=in.("1","2").
PostgrestBuilder& PostgrestBuilder::in(const QString& c, const QVariantList& v)
{
    addFilter(c, QLatin1String("in.") + encodeInList(v));
    return *this;
}

// Builds column=not.op.operand with the operand form chosen per operator: a quoted list for in,
// null/true/false for is, and plain value text otherwise. For is, a null QVariant means null and
// any other value is converted with toBool.
PostgrestBuilder& PostgrestBuilder::not_(const QString& column, FilterOperator op, const QVariant& value)
{
    QString operand;
    if (op == FilterOperator::in)
        operand = encodeInList(value.toList());
    else if (op == FilterOperator::is)
        operand = isValueText(value.isNull() ? std::nullopt : std::optional<bool>(value.toBool()));
    else
        operand = filterValueText(value);
    addFilter(column, QLatin1String("not.") + operatorName(op) + QLatin1Char('.') + operand);
    return *this;
}

// Joins the encoded conditions into or=(a,b). With a referenced table the key becomes table.or, so
// the disjunction applies inside that embed.
PostgrestBuilder& PostgrestBuilder::or_(const QList<PostgrestCondition>& conditions, const QString& referencedTable)
{
    QStringList parts;
    for (const auto& c : conditions)
        parts.append(c.encode());
    addFilter(prefixed(referencedTable, QLatin1String("or")),
              QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')'));
    return *this;
}

// Repeated calls for the same target extend one item instead of adding another: order("a") then
// order("b", false) gives order=a.asc,b.desc, with the first call as the primary sort.
PostgrestBuilder& PostgrestBuilder::order(const QString& column, bool ascending, std::optional<bool> nullsFirst,
                                          const QString& referencedTable)
{
    QString term = column + (ascending ? QLatin1String(".asc") : QLatin1String(".desc"));
    if (nullsFirst)
        term += *nullsFirst ? QLatin1String(".nullsfirst") : QLatin1String(".nullslast");
    const QString key = prefixed(referencedTable, QLatin1String("order"));
    for (auto& item : m_query)
        if (item.first == key) {
            item.second += QLatin1Char(',') + term;
            return *this;
        }
    m_query.append({key, term});
    return *this;
}

PostgrestBuilder& PostgrestBuilder::limit(qint64 count, const QString& referencedTable)
{
    setQuery(prefixed(referencedTable, QLatin1String("limit")), QString::number(count));
    return *this;
}

// Converts an inclusive row range into offset and limit: range(10, 19) gives offset=10 and
// limit=10. Both items replace earlier ones for the same target.
PostgrestBuilder& PostgrestBuilder::range(qint64 from, qint64 to, const QString& referencedTable)
{
    setQuery(prefixed(referencedTable, QLatin1String("offset")), QString::number(from));
    setQuery(prefixed(referencedTable, QLatin1String("limit")), QString::number(to - from + 1));
    return *this;
}

PostgrestBuilder& PostgrestBuilder::single()
{
    m_mode = Mode::single;
    return *this;
}

// Unlike single(), this sends no object Accept header; run() narrows the returned array itself, so
// zero rows give null instead of an error.
PostgrestBuilder& PostgrestBuilder::maybeSingle()
{
    m_mode = Mode::maybeSingle;
    return *this;
}

// The schema goes in Accept-Profile for reads and in Content-Profile for writes. Only writes get
// Content-Type and a body, which is serialized compactly as an array or an object.
HttpRequest PostgrestBuilder::buildRequest() const
{
    HttpRequest req;
    req.method = m_method;
    req.url = buildUrl(m_context->restUrl, m_path, m_query);
    const bool read = m_method == "GET" || m_method == "HEAD";
    req.setHeader(read ? "Accept-Profile" : "Content-Profile", m_context->schema.toUtf8());
    if (!read) {
        req.setHeader("Content-Type", "application/json");
        if (m_body)
            req.body = m_body->isArray() ? QJsonDocument(m_body->toArray()).toJson(QJsonDocument::Compact)
                                         : QJsonDocument(m_body->toObject()).toJson(QJsonDocument::Compact);
    }
    if (m_mode == Mode::single)
        req.setHeader("Accept", "application/vnd.pgrst.object+json");
    // Prefer tokens are joined with commas in list order, so upsert's resolution token comes
    // first.
    if (!m_prefer.isEmpty())
        req.setHeader("Prefer", m_prefer.join(QLatin1Char(',')).toUtf8());
    return req;
}

// Passes a copy of the builder to the coroutine, so the caller's builder may change or be
// destroyed while the request is in flight.
QCoro::Task<PostgrestResponse> PostgrestBuilder::execute() const
{
    return run(*this);
}

// The lambda captures its own copy of the body, so the worker thread never shares the caller's
// buffer.
QCoro::Task<QJsonValue> PostgrestBuilder::decodeBody(QByteArray body)
{
    if (body.size() < kOffThreadDecodeBytes)
        co_return parseJson(body);
    // The future is a named local: GCC 12 destroys some temporaries of a co_await twice.
    QFuture<QJsonValue> decoding = QtConcurrent::run([body] { return parseJson(body); });
    const QJsonValue value = co_await decoding;
    co_return value;
}

QCoro::Task<PostgrestResponse> PostgrestBuilder::run(PostgrestBuilder builder)
{
    HttpRequest req = builder.buildRequest();
    auto context = builder.m_context;
    const HttpResponse response = co_await context->send(std::move(req));
    // Status 0 means no HTTP answer arrived; the transport's errorText becomes the message and the
    // exception carries status 0.
    if (response.status == 0)
        throw PostgrestException(response.errorText, QString(), QString(), QString(), 0);

    PostgrestResponse result;
    result.status = response.status;
    if (!response.ok()) {
        const QJsonValue error = parseJson(response.body);
        // A 404 whose body is a JSON array is reported as an empty result with status 200, not as
        // an error.
        if (response.status == 404 && error.isArray()) {
            result.status = 200;
            result.data = QJsonArray();
            co_return result;
        }
        // A body that is not a JSON object (plain text, a bare string or unparseable JSON) becomes
        // the message as it stands, with no code.
        if (!error.isObject())
            throw PostgrestException(error.isString() ? error.toString() : QString::fromUtf8(response.body), QString(),
                                     QString(), QString(), response.status);
        // A structured error supplies message, code, details and hint; any field that is missing
        // or not a string is left empty.
        const QJsonObject e = error.toObject();
        throw PostgrestException(textOf(e.value(QLatin1String("message"))), textOf(e.value(QLatin1String("code"))),
                                 textOf(e.value(QLatin1String("details"))), textOf(e.value(QLatin1String("hint"))),
                                 response.status);
    }

    // HEAD answers are not decoded, so data stays a default QJsonValue, which is null.
    if (builder.m_method != "HEAD")
        result.data = co_await decodeBody(response.body);
    // Content-Range looks like "0-24/100", and the text after the slash is the total, giving count
    // 100. A total of "*" fails toLongLong and leaves count unset.
    const QByteArray range = response.header("Content-Range");
    if (builder.m_countRequested && !range.isEmpty()) {
        const QByteArray total = range.mid(range.indexOf('/') + 1);
        bool ok = false;
        const qint64 n = total.toLongLong(&ok);
        if (ok)
            result.count = n;
    }
    // maybeSingle narrows a returned array to its only row, or to null when it is empty; a result
    // that is not an array is left unchanged.
    if (builder.m_mode == Mode::maybeSingle && result.data.isArray()) {
        const QJsonArray rows = result.data.toArray();
        if (rows.size() > 1)
            throwSingleError(rows.size());
        result.data = rows.isEmpty() ? QJsonValue(QJsonValue::Null) : rows.at(0);
    }
    co_return result;
}

}  // namespace talvine::supabase
