#pragma once

// The conversation tests' backend: a client signed in as kOwn on a transport that answers REST
// requests from a table of routes ("GET messages", "POST rpc/mark_conversation_read") and can
// hold the requests of a route until the test answers them; message feeds without a socket,
// fed by the test; a notification list that never arrives; a container wired to them.

#include "clock/manual_clock.h"
#include "core/di/supabase_client_provider.h"
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/chat/presentation/controllers/chat_message_feed.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "state/provider_container.h"
#include "supabase/memory_secret_store.h"
#include "supabase/supabase_client.h"

#include "fake_backend_client.h"
#include "fake_transport.h"
#include "test_latch.h"
#include "wait_for_task.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QThreadPool>
#include <QUrlQuery>

#include <memory>

namespace chattest {

using namespace talvine;
using namespace talvine::supabase;
using namespace talvine::supabase::testing;
using talvine::testing::waitForTask;

inline const QString kOwn = QStringLiteral("11111111-1111-4111-8111-111111111111");
inline const QString kOther = QStringLiteral("22222222-2222-4222-8222-222222222222");
inline const QString kThird = QStringLiteral("33333333-3333-4333-8333-333333333333");

// The route of a REST request: its method and its path below /rest/v1/.
inline QString routeOf(const HttpRequest& request)
{
    return QString::fromLatin1(request.method) + QLatin1Char(' ')
        + request.url.path().section(QStringLiteral("/rest/v1/"), 1);
}

class RouteTransport final : public HttpTransport {
public:
    QHash<QString, std::function<HttpResponse(const HttpRequest&)>> routes;
    QSet<QString> held;
    QList<HttpRequest> requests;

    struct Waiting {
        HttpRequest request;
        std::shared_ptr<Latch> latch;
        std::shared_ptr<HttpResponse> response;
    };
    QList<Waiting> waiting;

    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        const QString route = routeOf(request);
        if (!request.url.path().contains(QLatin1String("/rest/v1/")))
            co_return status(404);
        requests.append(request);
        if (held.contains(route)) {
            Waiting entry{request, std::make_shared<Latch>(), std::make_shared<HttpResponse>()};
            waiting.append(entry);
            co_await entry.latch->wait();
            co_return *entry.response;
        }
        const auto handler = routes.constFind(route);
        co_return handler == routes.cend() ? status(404) : handler.value()(request);
    }

    // Answers the held request at that position of `waiting` (it continues at once).
    void release(qsizetype index, const HttpResponse& response)
    {
        Waiting entry = waiting.at(index);
        *entry.response = response;
        entry.latch->open();
    }

    QList<HttpRequest> requestsTo(const QString& route) const
    {
        QList<HttpRequest> out;
        for (const HttpRequest& request : requests)
            if (routeOf(request) == route)
                out.append(request);
        return out;
    }
};

inline HttpResponse rows(const QJsonArray& body)
{
    return jsonResponse(200, body);
}

inline HttpResponse failure(int code, const QString& message, const QString& sqlState = QStringLiteral("42501"))
{
    return jsonResponse(
        code,
        QJsonObject{
            {"code", sqlState}, {"message", message}, {"details", QJsonValue::Null}, {"hint", QJsonValue::Null}});
}

inline QJsonObject message(const QString& id, const QString& sender, const QString& receiver, const QString& createdAt,
                           const QString& content = QStringLiteral("Hello"), bool isRead = false)
{
    return QJsonObject{{"id", id},       {"sender_id", sender}, {"receiver_id", receiver}, {"content", content},
                       {"type", "text"}, {"is_read", isRead},   {"created_at", createdAt}};
}

inline QString at(int minute)
{
    return QStringLiteral("2024-05-01T10:%1:00+00:00").arg(minute, 2, 10, QLatin1Char('0'));
}

// n messages m0.. alternating between the two, one minute apart, newest first as pages come.
inline QJsonArray pageOf(int count, int firstMinute = 0)
{
    QJsonArray rows;
    for (int i = count - 1; i >= 0; --i) {
        const bool mine = i % 2 == 0;
        const int minute = firstMinute + i;
        rows.append(message(QStringLiteral("m%1").arg(minute, 3, 10, QLatin1Char('0')), mine ? kOwn : kOther,
                            mine ? kOther : kOwn,
                            QStringLiteral("2024-05-01T%1:%2:00+00:00")
                                .arg(10 + minute / 60, 2, 10, QLatin1Char('0'))
                                .arg(minute % 60, 2, 10, QLatin1Char('0')),
                            QStringLiteral("Text %1").arg(minute), true));
    }
    return rows;
}

inline PostgresChangePayload change(PostgresChangeEvent type, const QJsonObject& row)
{
    PostgresChangePayload payload;
    payload.schema = QStringLiteral("public");
    payload.table = QStringLiteral("messages");
    payload.eventType = type;
    if (type == PostgresChangeEvent::delete_)
        payload.oldRecord = row;
    else
        payload.newRecord = row;
    return payload;
}

inline ChatAccess chatAccess(bool initiate, bool open, bool started, const QString& role, bool applied)
{
    return ChatAccess{initiate, open, started, role, applied};
}
inline const ChatAccess kCompanyToWorker = chatAccess(true, true, false, "company", false);
inline const ChatAccess kLockedWorker = chatAccess(false, false, false, "worker", true);
inline const ChatAccess kStrangerWorker = chatAccess(false, false, false, "worker", false);

// The access record of every counterpart, at once.
inline state::Override accessIs(const ChatAccess& record)
{
    return chatAccessProvider.overrideWith([record](state::Ref&, const QString&) -> QCoro::Task<ChatAccess> {
        return [](ChatAccess answer) -> QCoro::Task<ChatAccess> { co_return answer; }(record);
    });
}

struct ChatTestBackend {
    // Made first and gone last: the client's timers and the retry waits stand still on it.
    std::unique_ptr<ManualClock> clock = std::make_unique<ManualClock>();
    std::shared_ptr<RouteTransport> transport = std::make_shared<RouteTransport>();
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    std::unique_ptr<SupabaseClient> client;
    // Every feed the providers asked for, by channel name, in order.
    QList<std::pair<QString, std::weak_ptr<ChatMessageFeed>>> feeds;
    std::unique_ptr<state::ProviderContainer> container;

    explicit ChatTestBackend(bool signedIn = true, const QJsonObject& metadata = {},
                             std::vector<state::Override> overrides = {})
    {
        SupabaseOptions options;
        options.url = QUrl(QStringLiteral("http://127.0.0.1:54321"));
        if (signedIn) {
            talvine::testing::storeSession(
                *store, options.url,
                QJsonObject{{"id", kOwn}, {"email", "own@example.com"}, {"user_metadata", metadata}}, "1",
                clock->epochMs() / 1000);
        }
        options.anonKey = QStringLiteral("anon-key");
        options.transport = transport;
        options.secretStore = store;
        options.autoRefreshToken = false;
        client = std::make_unique<SupabaseClient>(options);
        talvine::testing::waitForTask(client->initialize());

        container = std::make_unique<state::ProviderContainer>(containerOptions(std::move(overrides)));
    }

    // The options of a container (or a provider scope) on this backend: `overrides`, then the
    // client, the feeds, the notification list and the manual clock.
    state::ContainerOptions containerOptions(std::vector<state::Override> overrides = {})
    {
        overrides.push_back(supabaseClientProvider.overrideWithValue(client.get()));
        overrides.push_back(chatMessageFeedFactoryProvider.overrideWithValue(
            [this](SupabaseClient&, const QString& name, const QString&) {
                auto feed = std::make_shared<ChatMessageFeed>();
                feeds.append({name, feed});
                return feed;
            }));
        // The bell of the list's header without a realtime socket: its list never arrives.
        overrides.push_back(
            notificationsProvider.overrideWith([](state::Ref&) { return state::Stream<QList<QJsonObject>>::never(); }));
        state::ContainerOptions options;
        options.overrides = std::move(overrides);
        return options;
    }

    ~ChatTestBackend()
    {
        container.reset();
        // Let held requests finish before their client goes.
        for (qsizetype i = 0; i < transport->waiting.size(); ++i)
            if (transport->waiting.at(i).latch->hasWaiters())
                transport->release(i, status(503));
    }

    void answer(const QString& route, const HttpResponse& response)
    {
        transport->routes.insert(route, [response](const HttpRequest&) { return response; });
    }

    // The newest live feed of that channel, or nullptr.
    std::shared_ptr<ChatMessageFeed> feed(const QString& name) const
    {
        for (auto it = feeds.crbegin(); it != feeds.crend(); ++it)
            if (it->first == name)
                if (auto live = it->second.lock())
                    return live;
        return nullptr;
    }

    // Runs the queued steps (deferred starts, deferred deletes).
    // Runs what the answers set off to its end: the events they post and the rows normalised on
    // the thread pool, round after round, as each step of a load waits on the one before.
    static void settle()
    {
        for (int i = 0; i < 8; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

inline QString queryItem(const HttpRequest& request, const QString& key)
{
    return QUrlQuery(request.url).queryItemValue(key, QUrl::FullyDecoded);
}

}  // namespace chattest
