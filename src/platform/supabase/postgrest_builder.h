#pragma once

#include "supabase/http_transport.h"
#include "supabase/postgrest_condition.h"
#include "supabase/postgrest_response.h"
#include "supabase/query_string.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <functional>
#include <memory>

namespace talvine::supabase {

// What a PostgREST builder needs from its client: where the service lives, the schema, and how
// to send a request with the common headers.
struct PostgrestContext {
    QUrl restUrl;  // <project>/rest/v1
    QString schema = QStringLiteral("public");
    std::function<QCoro::Task<HttpResponse>(HttpRequest)> send;
};

enum class CountOption { exact, planned, estimated };

// A PostgREST request under construction:
//
//   auto rows = (co_await client.from("jobs").select("*,companies(name)")
//                    .eq("status", "open").order("created_at", false)
//                    .limit(20).execute()).data.toArray();
//
// Filter values are passed as values, never as query text: in-lists and or/and trees quote and
// escape every value, and the whole query is percent-encoded, so no value can add a condition.
// Failures raise PostgrestException. The builder is a value; execute() copies it.
class PostgrestBuilder {
public:
    PostgrestBuilder(std::shared_ptr<const PostgrestContext> context, QString path, QByteArray method = "GET");

    // --- Reads and returned representation --------------------------------------------------
    // On a read: the columns to fetch (embeds such as "*,jobs(title)" included). After a write:
    // return the written rows with these columns (return=representation).
    PostgrestBuilder& select(const QString& columns = QStringLiteral("*"));
    // A read that also counts (or, with head, only counts) the matching rows.
    PostgrestBuilder& select(const QString& columns, CountOption count, bool head = false);

    // --- Writes -------------------------------------------------------------------------------
    PostgrestBuilder& insert(const QJsonValue& rows, std::optional<CountOption> count = std::nullopt);
    // onConflict: comma-separated columns of a unique constraint (default: the primary key);
    // ignoreDuplicates: keep the existing row instead of merging.
    PostgrestBuilder& upsert(const QJsonValue& rows, const QString& onConflict = {}, bool ignoreDuplicates = false);
    PostgrestBuilder& update(const QJsonObject& values, std::optional<CountOption> count = std::nullopt);
    PostgrestBuilder& delete_(std::optional<CountOption> count = std::nullopt);

    // --- Filters (column may name an embed's column: "jobs.status") ---------------------------
    PostgrestBuilder& eq(const QString& column, const QVariant& value);
    PostgrestBuilder& neq(const QString& column, const QVariant& value);
    PostgrestBuilder& gt(const QString& column, const QVariant& value);
    PostgrestBuilder& gte(const QString& column, const QVariant& value);
    PostgrestBuilder& lt(const QString& column, const QVariant& value);
    PostgrestBuilder& lte(const QString& column, const QVariant& value);
    PostgrestBuilder& like(const QString& column, const QString& pattern);
    PostgrestBuilder& ilike(const QString& column, const QString& pattern);
    PostgrestBuilder& is(const QString& column, std::optional<bool> value);
    PostgrestBuilder& in(const QString& column, const QVariantList& values);
    // NOT (column op value); for in, value is a list; for is, null or a bool.
    PostgrestBuilder& not_(const QString& column, FilterOperator op, const QVariant& value);
    // Any of the conditions; on an embed when referencedTable is given.
    PostgrestBuilder& or_(const QList<PostgrestCondition>& conditions, const QString& referencedTable = {});

    // --- Shaping -------------------------------------------------------------------------------
    // nullsFirst: nothing keeps the server's default; referencedTable orders an embed instead.
    PostgrestBuilder& order(const QString& column, bool ascending = true, std::optional<bool> nullsFirst = std::nullopt,
                            const QString& referencedTable = {});
    PostgrestBuilder& limit(qint64 count, const QString& referencedTable = {});
    // Rows from..to inclusive (offset and limit).
    PostgrestBuilder& range(qint64 from, qint64 to, const QString& referencedTable = {});
    // Exactly one row as an object; otherwise PostgrestException PGRST116 (status 406).
    PostgrestBuilder& single();
    // At most one row: the object, or null without a row; more than one raises PGRST116.
    PostgrestBuilder& maybeSingle();

    QCoro::Task<PostgrestResponse> execute() const;

    // The request execute() would send (for tests and diagnostics).
    HttpRequest buildRequest() const;

    // Decodes an answer's body as execute() does (off the calling thread when it is large).
    static QCoro::Task<QJsonValue> decodeBody(QByteArray body);

private:
    enum class Mode { many, single, maybeSingle };
    static QCoro::Task<PostgrestResponse> run(PostgrestBuilder builder);
    void setQuery(const QString& key, const QString& value);
    void addFilter(const QString& column, const QString& expression);
    void setCount(std::optional<CountOption> count);

    std::shared_ptr<const PostgrestContext> m_context;
    QString m_path;
    QByteArray m_method;
    QueryItems m_query;
    QStringList m_prefer;
    std::optional<QJsonValue> m_body;
    Mode m_mode = Mode::many;
    bool m_countRequested = false;
};

}  // namespace talvine::supabase
