/*
 * Answers PostgREST-style REST requests. A request is authenticated, its schema is chosen from the
 * profile headers, and its Accept and Prefer headers are parsed into an Exchange. Paths under
 * "rpc/" then go to callFunction, and single-segment paths go to readRelation or writeRelation.
 * Each of these builds a Statement with QueryBuilder and runs it through execute inside
 * runAsRequest, with the caller's claims. The resulting Outcome becomes the status, body,
 * Content-Range and Preference-Applied. A RestError thrown on any of these paths becomes a JSON
 * error answer. The schema catalogue is loaded once, under a mutex, and shared between requests.
 */
#include "rest/rest_service.h"

#include "core/database.h"
#include "core/request_auth.h"
#include "core/sql_error.h"
#include "rest/query_grammar.h"
#include "rest/rest_error.h"
#include "rest/sql_builder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSqlQuery>
#include <QUrlQuery>

#include <algorithm>

namespace talvine::backend {

using namespace rest;

namespace {

// The body shape the Accept header asks for. object means one bare JSON object instead of an
// array.
struct AcceptShape {
    bool object = false;  // application/vnd.pgrst.object+json
    bool stripNulls = false;
};

// Entries are tried in the order written, and the first recognised media type decides; q-values
// are not weighed. For example, "text/html, application/vnd.pgrst.object+json;nulls=stripped"
// skips text/html and gives {true, true}. Plain application/json ignores nulls=stripped. An empty
// header means a JSON array.
AcceptShape parseAccept(const QByteArray& header)
{
    if (header.trimmed().isEmpty())
        return {};
    for (const QByteArray& raw : header.split(',')) {
        QList<QByteArray> parts = raw.split(';');
        const QByteArray type = parts.takeFirst().trimmed().toLower();
        bool stripNulls = false;
        for (const QByteArray& p : std::as_const(parts))
            if (p.trimmed().toLower() == "nulls=stripped")
                stripNulls = true;
        if (type == "application/json" || type == "application/*" || type == "*/*")
            return {false, false};
        if (type == "application/vnd.pgrst.object+json" || type == "application/vnd.pgrst.object")
            return {true, stripNulls};
        if (type == "application/vnd.pgrst.array+json")
            return {false, stripNulls};
    }
    // Reached only when no entry named a recognised type.
    throw RestError(406, QStringLiteral("PGRST107"),
                    QStringLiteral("None of these media types are available: %1").arg(QString::fromUtf8(header)));
}

// The row count goes into details, for example "The result contains 3 rows".
RestError singularError(qint64 rows)
{
    return RestError(406, QStringLiteral("PGRST116"),
                     QStringLiteral("Cannot coerce the result to a single JSON object"),
                     QStringLiteral("The result contains %1 rows").arg(rows));
}

// For a rows statement, the fields come from columns 0 to 3 of its single result row: total, page,
// body and inserted.
struct Outcome {
    std::optional<qint64> total;  // read: the count asked for; write: the rows written
    qint64 page = 0;  // rows in the body
    qint64 affected = 0;  // rows written
    qint64 inserted = 0;  // of those, rows inserted (upserts)
    QByteArray body;
};

// Runs a statement of the builder. PostgreSQL text cannot hold U+0000, and a statement's text
// must never be cut short by one, so such a value is refused before anything runs.
Outcome execute(QSqlDatabase& db, const Statement& st)
{
    // Only string parameters are checked, and the check runs before any SQL is sent.
    for (const QVariant& v : st.sql.params)
        if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
            throw RestError(400, QStringLiteral("22021"),
                            QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0x00"));
    QSqlQuery q = Database::exec(db, st.sql.text, st.sql.params);
    Outcome o;
    switch (st.result) {
    case Statement::Result::rows:
        if (q.next()) {
            // A NULL count column leaves total empty, so the Content-Range total prints as "*".
            if (!q.value(0).isNull())
                o.total = q.value(0).toLongLong();
            o.page = q.value(1).toLongLong();
            o.body = q.value(2).toString().toUtf8();
            o.inserted = q.value(3).toLongLong();
            // For writes, the first column holds the rows written; when it is NULL, affected is 0.
            o.affected = o.total.value_or(0);
        }
        break;
    case Statement::Result::affected:
        // numRowsAffected can be -1 when the driver does not know, so it is clamped to 0.
        o.affected = std::max(0, q.numRowsAffected());
        break;
    case Statement::Result::scalar:
        // No row, or an SQL NULL, gives the JSON text null.
        o.body = q.next() && !q.value(0).isNull() ? q.value(0).toString().toUtf8() : QByteArrayLiteral("null");
        break;
    case Statement::Result::none:
        break;
    }
    return o;
}

QByteArray rangeText(qint64 lower, qint64 rows, std::optional<qint64> total)
{
    const qint64 upper = lower + rows - 1;
    QByteArray range = (total != 0 && lower <= upper) ? QByteArray::number(lower) + '-' + QByteArray::number(upper)
                                                      : QByteArray("*");
    return range + '/' + (total ? QByteArray::number(*total) : QByteArray("*"));
}

// The single object of a one-element JSON array text made by json_agg.
QByteArray onlyElement(const QByteArray& arrayText)
{
    // Takes the text between the first '[' and the last ']'. "[]" gives an empty result, so
    // callers check for exactly one row before asking for the object shape.
    const qsizetype open = arrayText.indexOf('[');
    const qsizetype close = arrayText.lastIndexOf(']');
    return arrayText.mid(open + 1, close - open - 1).trimmed();
}

// Copies the error's own headers first. A 401 then gets a Bearer challenge only if none was
// supplied.
ApiResponse errorResponse(const RestError& e)
{
    ApiResponse r = ApiResponse::json(e.status(), e.toJson());
    for (const auto& [name, value] : e.headers())
        r.setHeader(name, value);
    if (e.status() == 401 && r.header("WWW-Authenticate").isEmpty())
        r.setHeader("WWW-Authenticate", "Bearer");
    return r;
}

// The Content-Type follows the shape Accept chose.
ApiResponse bodyResponse(int status, QByteArray body, const AcceptShape& accept)
{
    return ApiResponse::bytes(status, std::move(body),
                              accept.object ? QByteArrayLiteral("application/vnd.pgrst.object+json; charset=utf-8")
                                            : QByteArrayLiteral("application/json; charset=utf-8"));
}

void addPreferenceApplied(ApiResponse& r, const Preferences& prefs)
{
    if (!prefs.applied.isEmpty())
        r.setHeader("Preference-Applied", prefs.applied.join(QStringLiteral(", ")).toUtf8());
}

// The page of a read as the answer: status and Content-Range by the range asked for and the
// total, 416 past the end.
ApiResponse readResponse(const Outcome& o, qint64 offset, const AcceptShape& accept, bool head,
                         const Preferences& prefs)
{
    if (o.total && offset > *o.total) {
        RestError e(
            416, QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable"),
            QStringLiteral("An offset of %1 was requested, but there are only %2 rows.").arg(offset).arg(*o.total));
        e.withHeader("Content-Range", "*/" + QByteArray::number(*o.total));
        return errorResponse(e);
    }
    int status = 200;
    // Fewer rows than the total means a partial answer. For example, 20 of 100 rows give 206 with
    // "0-19/100".
    if (o.total && o.page < *o.total)
        status = 206;
    QByteArray body = o.body;
    if (accept.object)
        body = onlyElement(body);
    // HEAD keeps the status and headers but drops the body.
    ApiResponse r = bodyResponse(status, head ? QByteArray() : body, accept);
    r.setHeader("Content-Range", rangeText(offset, o.page, o.total));
    addPreferenceApplied(r, prefs);
    return r;
}

// The Range header counts only when Range-Unit is absent or "items". A header that
// parseRangeHeader cannot read means no range, and a last row below the first is refused with 416.
std::optional<RowRange> requestRange(const ApiRequest& request)
{
    const QByteArray unit = request.header("range-unit").trimmed();
    if (!request.hasHeader("range") || (!unit.isEmpty() && unit != "items"))
        return std::nullopt;
    auto range = parseRangeHeader(request.header("range"));
    if (range && range->last && *range->last < range->first)
        throw RestError(
            416, QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable"),
            QStringLiteral(
                "The lower boundary must be lower than or equal to the upper boundary in the Range header."));
    return range;
}

QString qualifiedName(const QString& schema, const QString& name)
{
    return schema + QLatin1Char('.') + name;
}

// Location of the first written row: "/<table>?<key>=eq.<value>&...".
QByteArray locationOf(const Relation& relation, const QByteArray& body)
{
    // Uses only the first row of the written representation. String key values are used as
    // written. Other values become compact JSON text; they are wrapped in an array and the
    // brackets stripped, because a document cannot hold a bare scalar. For example, id 7 gives
    // "/jobs?id=eq.7".
    const QJsonArray rows = QJsonDocument::fromJson(body).array();
    if (rows.isEmpty())
        return {};
    const QJsonObject row = rows.first().toObject();
    QUrlQuery q;
    for (const QString& k : relation.primaryKey) {
        const QJsonValue v = row.value(k);
        const QString text = v.isString()
            ? v.toString()
            : QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        q.addQueryItem(k, QStringLiteral("eq.") + text);
    }
    // The relation name is percent-encoded, and the query items are fully encoded.
    return QByteArray("/") + QUrl::toPercentEncoding(relation.name) + '?' + q.toString(QUrl::FullyEncoded).toUtf8();
}

// One request on its way: what it asks of which schema, and with whose rights.
struct Exchange {
    // The request, catalogue, database and claims are borrowed for the duration of answer, which
    // holds the catalogue's shared pointer meanwhile.
    const ApiRequest& request;
    const SchemaCatalogue& catalogue;
    Database& database;
    const QJsonObject& claims;
    // Empty at construction; answer fills schema, accept and prefs afterwards.
    QString schema;
    AcceptShape accept;
    Preferences prefs;

    // Any other supported method is a write.
    bool read() const { return request.method == "GET" || request.method == "HEAD"; }
    bool head() const { return request.method == "HEAD"; }
    ReadOptions readOptions() const
    {
        ReadOptions ro;
        // Any count preference other than none asks for a count.
        ro.count = prefs.count != Preferences::Count::none;
        ro.stripNulls = accept.stripNulls;
        // Parsed again on each call, so a reversed Range raises 416 here.
        ro.range = requestRange(request);
        return ro;
    }
    // Runs a read in a read-only transaction with the request's rights.
    Outcome runRead(const Statement& st) const
    {
        return database.runAsRequest(claims, [&](QSqlDatabase& db) {
            // The setting is local to the transaction, so the statement that follows cannot write.
            Database::exec(db, QStringLiteral("SELECT set_config('transaction_read_only', 'on', true)"));
            Outcome out = execute(db, st);
            // The check for a single row is made inside the callback, so the throw leaves the
            // transaction before the answer is built.
            if (accept.object && st.result == Statement::Result::rows && out.page != 1)
                throw singularError(out.page);
            return out;
        });
    }
};

// The function of that name whose parameters the arguments fit.
const Function& chooseFunction(const Exchange& x, const QString& name, const QStringList& keys, bool bodyIsObject)
{
    // An overload fits when the body is an object, every given key names one of its parameters,
    // and every parameter without a default is given. For example, f(a, b with default) fits keys
    // {a} but not {a, c}. On a write, a function with one unnamed json or jsonb parameter matches
    // whatever the keys.
    QList<const Function*> matches;
    for (const Function* f : x.catalogue.functions(x.schema, name)) {
        const bool oneJson = f->parameters.size() == 1 && f->parameters.first().name.isEmpty()
            && (f->parameters.first().type == QLatin1String("json")
                || f->parameters.first().type == QLatin1String("jsonb"));
        // A body that is not a JSON object, such as an array, can only match the single-json form.
        bool fits = bodyIsObject;
        for (const QString& k : keys)
            fits = fits && std::any_of(f->parameters.begin(), f->parameters.end(), [&](const FunctionParameter& p) {
                       return p.name == k;
                   });
        for (const FunctionParameter& p : f->parameters)
            fits = fits && (p.hasDefault || keys.contains(p.name));
        if (fits || (oneJson && !x.read()))
            matches.append(f);
    }
    const QString qualified = qualifiedName(x.schema, name);
    // No overload fits: 404, with the keys asked for named in the message.
    if (matches.isEmpty()) {
        const QString list = keys.join(QStringLiteral(", "));
        const QString message = keys.isEmpty()
            ? QStringLiteral("Could not find the function %1 without parameters in the schema cache").arg(qualified)
            : QStringLiteral("Could not find the function %1(%2) in the schema cache").arg(qualified, list);
        const QString details = keys.isEmpty()
            ? QStringLiteral(
                  "Searched for the function %1 without parameters or with a single unnamed json/jsonb parameter, "
                  "but no matches were found in the schema cache.")
                  .arg(qualified)
            : QStringLiteral(
                  "Searched for the function %1 with parameters %2 or with a single unnamed json/jsonb parameter, "
                  "but no matches were found in the schema cache.")
                  .arg(qualified, list);
        throw RestError(404, QStringLiteral("PGRST202"), message, details);
    }
    // Two or more fitting overloads are refused with status 300 rather than chosen between.
    if (matches.size() > 1)
        throw RestError(300, QStringLiteral("PGRST203"),
                        QStringLiteral("Could not choose the best candidate function between: %1").arg(qualified));
    return *matches.first();
}

// POST /rpc/<name> with the arguments as a JSON object, or GET/HEAD with them as parameters.
ApiResponse callFunction(const Exchange& x, const QString& name)
{
    // Gathers parameter names across all overloads, so that on GET or HEAD a query key naming any
    // of them is taken as an argument rather than a filter.
    QSet<QString> argumentNames;
    for (const Function* f : x.catalogue.functions(x.schema, name))
        for (const FunctionParameter& p : f->parameters)
            if (!p.name.isEmpty())
                argumentNames.insert(p.name);
    std::function<bool(const QString&)> isArgument;
    // For writes isArgument stays empty, so every query key is read as an ordinary parameter.
    if (x.read())
        isArgument = [&](const QString& k) { return argumentNames.contains(k); };
    const QueryParams params = parseQueryParams(x.request.query, isArgument);

    QJsonObject args;
    QByteArray argsText;
    bool bodyIsObject = true;
    if (x.read()) {
        for (const auto& [k, v] : params.arguments)
            args.insert(k, v);
        // GET arguments arrive as text, so every value here is a JSON string.
        argsText = QJsonDocument(args).toJson(QJsonDocument::Compact);
    } else {
        // An empty or whitespace body counts as "{}".
        argsText = x.request.body.trimmed().isEmpty() ? QByteArrayLiteral("{}") : x.request.body;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(argsText, &error);
        if (error.error != QJsonParseError::NoError)
            throw RestError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
        bodyIsObject = doc.isObject();
        // A non-object document yields an empty object here, so it contributes no keys.
        args = doc.object();
    }
    const QStringList keys = args.keys();
    const Function& fn = chooseFunction(x, name, keys, bodyIsObject);
    // A single unnamed parameter on a write takes the raw body as its one argument, so no keys are
    // passed.
    const bool wholeBody = fn.parameters.size() == 1 && fn.parameters.first().name.isEmpty() && !x.read();
    const Statement st = QueryBuilder(x.catalogue)
                             .call(fn, wholeBody ? QStringList() : keys, argsText, wholeBody, params, x.readOptions());
    // Writes run without the read-only setting but repeat the single-row check.
    const Outcome o = x.read() ? x.runRead(st) : x.database.runAsRequest(x.claims, [&](QSqlDatabase& db) {
        Outcome out = execute(db, st);
        if (x.accept.object && st.result == Statement::Result::rows && out.page != 1)
            throw singularError(out.page);
        return out;
    });
    // A function that returns nothing gives 204. A scalar result is sent as produced.
    switch (st.result) {
    case Statement::Result::none:
        return ApiResponse::empty(204);
    case Statement::Result::scalar:
        return bodyResponse(200, o.body, x.accept);
    default:
        break;
    }
    // A function that does not return a set yields one composite row. No row becomes the JSON text
    // null.
    if (!fn.returnsSet) {
        // One row of a composite result: the object itself.
        ApiResponse r = bodyResponse(200, o.page == 0 ? QByteArrayLiteral("null") : onlyElement(o.body), x.accept);
        if (!x.accept.object)
            r.setHeader("Content-Type", "application/json; charset=utf-8");
        return r;
    }
    // A set-returning function is paged and answered like a table read.
    return readResponse(o, st.offset, x.accept, x.head(), x.prefs);
}

ApiResponse readRelation(const Exchange& x, const Relation& relation, const QueryParams& params)
{
    const Statement st = QueryBuilder(x.catalogue).read(relation, params, x.readOptions());
    return readResponse(x.runRead(st), st.offset, x.accept, x.head(), x.prefs);
}

// POST (insert, upsert), PATCH and DELETE, with the status and body Prefer asks for.
ApiResponse writeRelation(const Exchange& x, const Relation& relation, const QueryParams& params)
{
    const QByteArray& method = x.request.method;
    const Preferences& prefs = x.prefs;
    // With no return preference, the write answers without a body.
    const Preferences::Return returning = prefs.returning.value_or(Preferences::Return::minimal);
    WriteOptions wo;
    wo.representation = returning != Preferences::Return::minimal;
    // headers-only asks only for the primary-key columns. It fetches them only on POST to a table
    // with a key, and uses them just to build Location.
    if (returning == Preferences::Return::headersOnly) {
        wo.returnColumns = relation.primaryKey;
        wo.representation = method == "POST" && !relation.primaryKey.isEmpty();
    }
    wo.stripNulls = x.accept.stripNulls;
    const bool count = prefs.count != Preferences::Count::none;
    const QueryBuilder builder(x.catalogue);
    // An update or delete of every row is refused, as the hosted database refuses a statement
    // without a WHERE clause; the client library never sends one.
    if ((method == "PATCH" || method == "DELETE") && params.top().conditions.isEmpty())
        throw RestError(400, QStringLiteral("21000"),
                        method == "PATCH" ? QStringLiteral("UPDATE requires a WHERE clause")
                                          : QStringLiteral("DELETE requires a WHERE clause"));

    // Filled by one of the three builders according to the method.
    Statement st;
    if (method == "POST") {
        wo.resolution = prefs.resolution;
        wo.missingDefault = prefs.missingDefault;
        // The body is checked against the relation and the columns parameter before the insert is
        // built.
        st = builder.insert(relation, params, QueryBuilder::checkInsertBody(relation, x.request.body, params.columns),
                            wo);
    } else if (method == "PATCH") {
        const QStringList columns = QueryBuilder::checkUpdateBody(relation, x.request.body);
        if (columns.isEmpty()) {
            // Nothing to set: no row changes.
            if (x.accept.object)
                throw singularError(0);
            ApiResponse r
                = wo.representation ? bodyResponse(200, QByteArrayLiteral("[]"), x.accept) : ApiResponse::empty(204);
            r.setHeader("Content-Range", rangeText(0, 0, count ? std::optional<qint64>(0) : std::nullopt));
            addPreferenceApplied(r, prefs);
            return r;
        }
        st = builder.update(relation, params, columns, x.request.body, wo);
    } else {
        st = builder.remove(relation, params, wo);
    }
    // The write and its checks share one transaction run with the request's rights.
    const Outcome o = x.database.runAsRequest(x.claims, [&](QSqlDatabase& db) {
        Outcome out = execute(db, st);
        // Throwing rolls the write back.
        if (x.accept.object && out.affected != 1)
            throw singularError(out.affected);
        // max-affected is checked after the statement has run, so exceeding it discards the write.
        if (prefs.maxAffected && out.affected > *prefs.maxAffected)
            throw RestError(400, QStringLiteral("PGRST124"),
                            QStringLiteral("Query result exceeds max-affected preference constraint"),
                            QStringLiteral("The query affects %1 rows").arg(out.affected));
        return out;
    });

    // POST gives 201. PATCH and DELETE give 200 when a body is returned and 204 otherwise.
    int status
        = method == "POST" ? 201 : (wo.representation && returning != Preferences::Return::headersOnly ? 200 : 204);
    // A merging upsert whose written rows were all updates answers 200. For example, 3 affected
    // with 0 inserted gives 200 instead of 201.
    if (method == "POST" && prefs.resolution == Preferences::Resolution::mergeDuplicates && wo.representation
        && o.affected > 0 && o.inserted == 0)
        status = 200;
    ApiResponse r;
    // headers-only never sends a body. Location is added only when key columns were fetched and at
    // least one row came back.
    if (returning == Preferences::Return::headersOnly) {
        r = ApiResponse::empty(status);
        if (wo.representation) {
            const QByteArray location = locationOf(relation, o.body);
            if (!location.isEmpty())
                r.setHeader("Location", location);
        }
    } else if (wo.representation) {
        r = bodyResponse(status, x.accept.object ? onlyElement(o.body) : o.body, x.accept);
    } else {
        r = ApiResponse::empty(status);
    }
    r.setHeader("Content-Range", rangeText(0, o.affected, count ? std::optional<qint64>(o.affected) : std::nullopt));
    addPreferenceApplied(r, prefs);
    return r;
}

}  // namespace

RestService::RestService(ServiceContext& context) : m_context(context) {}

// The first entry is the schema used when no profile header is sent.
QStringList RestService::exposedSchemas()
{
    return {QStringLiteral("public")};
}

// The catalogue is read on first use and then kept for the service's lifetime. Callers get a
// shared pointer, so it stays alive while a request uses it.
std::shared_ptr<const SchemaCatalogue> RestService::catalogue()
{
    QMutexLocker lock(&m_catalogueMutex);
    if (!m_catalogue) {
        try {
            auto loaded = std::make_shared<SchemaCatalogue>(m_context.database.runAsServer(
                [](QSqlDatabase& db) { return SchemaCatalogue::load(db, exposedSchemas()); }));
            m_catalogue = std::move(loaded);
        } catch (const std::exception& e) {
            qWarning("rest: schema catalogue not read: %s", e.what());
            throw RestError(503, QStringLiteral("PGRST002"),
                            QStringLiteral("Could not query the database for the schema cache. Retrying."));
        }
    }
    return m_catalogue;
}

ApiResponse RestService::handle(const ApiRequest& request)
{
    // answer builds the full response, and the body is removed here for HEAD.
    ApiResponse response = answer(request);
    // A HEAD answer carries no body, and says so: a client that sent HEAD as a custom verb
    // would otherwise wait for the body's announced length.
    if (request.method == "HEAD")
        response.body.clear();
    return response;
}

ApiResponse RestService::answer(const ApiRequest& request)
{
    // An authentication failure is answered before the method is even checked.
    const AuthOutcome auth = m_context.auth.authenticate(request, ServiceKind::Rest);
    if (!auth.ok())
        return *auth.error;
    const QByteArray& method = request.method;
    try {
        if (method != "GET" && method != "HEAD" && method != "POST" && method != "PATCH" && method != "DELETE")
            throw RestError(405, QStringLiteral("PGRST117"),
                            QStringLiteral("Unsupported HTTP method: %1").arg(QString::fromLatin1(method)));
        const std::shared_ptr<const SchemaCatalogue> cat = catalogue();
        Exchange x{request, *cat, m_context.database, auth.claims, {}, {}, {}};
        // Reads select their schema with Accept-Profile and writes with Content-Profile. With
        // neither, the first exposed schema is used.
        const QByteArray profile = request.header(x.read() ? "accept-profile" : "content-profile").trimmed();
        x.schema = profile.isEmpty() ? exposedSchemas().first() : QString::fromUtf8(profile);
        // An unknown schema is refused with 406, listing the schemas the catalogue holds.
        if (!cat->schemas().contains(x.schema))
            throw RestError(406, QStringLiteral("PGRST106"),
                            QStringLiteral("The schema must be one of the following: %1")
                                .arg(cat->schemas().join(QStringLiteral(", "))));
        x.accept = parseAccept(request.header("accept"));
        x.prefs = Preferences::parse(request.header("prefer"));

        // Everything after "rpc/" is taken as the function name.
        if (request.path.startsWith(QLatin1String("rpc/")))
            return callFunction(x, request.path.mid(4));
        // A path with any further slash is not looked up, and composite types are not served, so
        // both give 404.
        const Relation* relation
            = request.path.contains(QLatin1Char('/')) ? nullptr : cat->relation(x.schema, request.path);
        if (!relation || relation->kind == Relation::Kind::composite)
            throw RestError(404, QStringLiteral("PGRST205"),
                            QStringLiteral("Could not find the table '%1' in the schema cache")
                                .arg(qualifiedName(x.schema, request.path)));
        // No isArgument is passed, so every key is read as a filter or query parameter.
        const QueryParams params = parseQueryParams(request.query);
        return x.read() ? readRelation(x, *relation, params) : writeRelation(x, *relation, params);
    } catch (const RestError& e) {
        // Errors raised by the parsers, the catalogue and the handlers become JSON error answers.
        return errorResponse(e);
    } catch (const SqlException& e) {
        // Database errors are converted by the SQL error itself, which is also told whether the
        // role is anon.
        return e.error().toPostgrestResponse(auth.role() == QLatin1String("anon"));
    }
}

}  // namespace talvine::backend
