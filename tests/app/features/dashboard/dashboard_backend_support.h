#pragma once

// Accounts and provider containers of the dashboard tests against the local backend.

#include "core/di/supabase_client_provider.h"

#include "local_backend.h"
#include "provider_watch.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <memory>
#include <optional>

namespace talvine::testing {

// A client on the local backend that records its requests; signed in as the account with that
// e-mail, or signed out.
struct Account {
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    BackendClient client{{}, true, transport};
    std::optional<supabase::User> user;

    Account() = default;
    explicit Account(const QString& email) : user(*client.signIn(email).user) { transport->requests.clear(); }

    supabase::SupabaseClient& db() { return *client; }
    QString id() const { return user ? user->id() : QString(); }
    qsizetype requestCount() const { return transport->requests.size(); }

    // A query's rows, for checking what the database holds.
    QJsonArray rows(supabase::PostgrestBuilder query) { return waitForTask(query.execute()).data.toArray(); }
};

// A new account with the role, and its `users` row with these columns besides.
inline std::unique_ptr<Account> freshAccount(const QString& prefix, const QString& role, QJsonObject columns = {})
{
    auto account = std::make_unique<Account>(freshEmail(prefix));
    columns.insert(QStringLiteral("id"), account->id());
    columns.insert(QStringLiteral("email"), account->user->email());
    columns.insert(QStringLiteral("role"), role);
    if (!columns.contains(QStringLiteral("full_name")))
        columns.insert(QStringLiteral("full_name"), prefix + QStringLiteral(" account"));
    waitForTask(account->db().from(QStringLiteral("users")).upsert(columns).execute());
    account->transport->requests.clear();
    return account;
}

// Posts a job as the company account; answers its id.
inline QString postJob(Account& company, QJsonObject job)
{
    job.insert(QStringLiteral("company_id"), company.id());
    if (!job.contains(QStringLiteral("status")))
        job.insert(QStringLiteral("status"), QStringLiteral("open"));
    const QJsonValue row
        = waitForTask(
              company.db().from(QStringLiteral("jobs")).insert(job).select(QStringLiteral("id")).single().execute())
              .data;
    return row.toObject().value(QStringLiteral("id")).toString();
}

// A text no other row holds, to find this test's rows among everyone's.
inline QString uniqueToken()
{
    return QStringLiteral("tk") + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

// A provider container whose backend client is the account's, with a manual clock for the
// retry waits.
struct Providers {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    state::ProviderContainer container;

    explicit Providers(Account& account)
        : container({.overrides = {supabaseClientProvider.overrideWithValue(&account.db())}, .retry = {}})
    {}

    template <class P> typename P::Data data(const P& provider) { return dataOf(container, *clock, provider); }
    template <class P> typename P::Value settled(const P& provider) { return settle(container, *clock, provider); }
    template <class T> T run(QCoro::Task<T> task) { return waitForTask(std::move(task)); }
};

inline QStringList idsOf(const QList<QJsonObject>& rows, const QString& key = QStringLiteral("id"))
{
    QStringList ids;
    for (const QJsonObject& row : rows)
        ids.append(row.value(key).toString());
    return ids;
}

}  // namespace talvine::testing
