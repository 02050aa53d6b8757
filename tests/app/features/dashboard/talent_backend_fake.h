/*
 * Answers the talent screen's requests from memory. answer() routes each request by path: the
 * talent function lists `workers`, filtered by the body's savedOnly flag against `stored`; the
 * users read returns one row carrying `role`; and saved_workers GET, POST and DELETE read and
 * change `stored`. failSearch and failSavedIds turn the search and the unfiltered saved-ids read
 * into refusals. `searches` keeps every talent body, failed ones included.
 */
#pragma once

// A backend for the talent screen's widget tests and gallery: the talent function over a list of
// workers (the Saved tab: those stored), the company's `users` row, and a `saved_workers` table
// kept in memory.
//
//   auto backend = std::make_shared<TalentBackend>();
//   backend->workers = {worker("w1", "Arta")};
//   host.gate.transport->handler = [backend](const HttpRequest& r) { return backend->answer(r); };

#include "dashboard_screen_host.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrlQuery>

namespace talvine::testing {

// A full_name or id already in `more` is overwritten, and an empty id is left out so a test can
// build a row without one.
inline QJsonObject worker(const QString& id, const QString& name, QJsonObject more = {})
{
    more.insert("full_name", name);
    if (!id.isEmpty())
        more.insert("id", id);
    return more;
}

inline const QString kTalentFunction = QStringLiteral("/functions/v1/company-talent-workers");

struct TalentBackend {
    QList<QJsonObject> workers;
    QSet<QString> stored;
    QString role = QStringLiteral("company");
    bool failSearch = false;
    // Fails only the read of all saved ids (no worker_id filter), so a check on one worker still
    // answers.
    bool failSavedIds = false;
    QList<QJsonObject> searches;  // the bodies of the talent requests

    // The value of a `column=eq.value` filter; empty when the column is absent or uses another
    // operator. For example, worker_id=eq.w1 gives "w1".
    static QString eqValue(const supabase::HttpRequest& r, const char* column)
    {
        const QString value = QUrlQuery(r.url).queryItemValue(QLatin1String(column), QUrl::FullyDecoded);
        return value.startsWith(QLatin1String("eq.")) ? value.mid(3) : QString();
    }

    supabase::HttpResponse answer(const supabase::HttpRequest& r)
    {
        const QString path = r.url.path();
        if (path == kTalentFunction) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            searches.append(body);
            if (failSearch)
                return supabase::testing::jsonResponse(403, QJsonObject{{"error", "Company role required"}});
            QJsonArray items;
            for (const QJsonObject& w : workers) {
                if (!body.value("savedOnly").toBool() || stored.contains(w.value("id").toString()))
                    items.append(w);
            }
            return supabase::testing::jsonResponse(200, QJsonObject{{"items", items}});
        }
        if (path == QLatin1String("/rest/v1/users"))
            return rows({QJsonObject{{"id", "user-1"}, {"role", role}, {"email", "hr@example.com"}}});
        if (path == QLatin1String("/rest/v1/saved_workers")) {
            const QString workerId = eqValue(r, "worker_id");
            if (r.method == "GET") {
                if (failSavedIds && workerId.isEmpty())
                    return refusal(500, "XX000", "saved ids unavailable");
                QJsonArray list;
                // QSet order is unspecified, so the saved ids come back in no fixed order.
                for (const QString& id : std::as_const(stored)) {
                    if (workerId.isEmpty() || id == workerId)
                        list.append(QJsonObject{{"worker_id", id}});
                }
                return rows(list);
            }
            if (r.method == "POST") {
                // A duplicate id is absorbed by the set; the answer is an empty 201 either way.
                stored.insert(supabase::testing::bodyOf(r).value("worker_id").toString());
                return rows({}, 201);
            }
            if (r.method == "DELETE") {
                // Deleting an id that is not stored answers with no rows; otherwise the removed
                // row comes back.
                if (!stored.remove(workerId))
                    return rows({});
                return rows({QJsonObject{{"worker_id", workerId}}});
            }
        }
        // Reached by any other path and by any other method on saved_workers.
        return supabase::testing::status(404);
    }
};

}  // namespace talvine::testing
