#pragma once

// A person of the conversation tests against the local backend: a client signed in on a
// recording transport, a container of their own whose conversation feeds are kept (so a test can
// wait until they are joined), the conversation list watched, open conversations, and writes;
// and helpers that look into an open conversation or arrange rows on the database directly.

#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/chat/presentation/controllers/chat_detail_controller.h"
#include "features/chat/presentation/controllers/chat_message_feed.h"

#include "backend_test_client.h"
#include "chat_detail_actions.h"
#include "core/di/supabase_client_provider.h"
#include "local_backend.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

namespace chatbackend {

using namespace talvine;
using namespace talvine::supabase;
using namespace talvine::testing;
using chattest::loadOlderAndWait;
using chattest::sendAndWait;

inline constexpr int kWaitMs = 20000;

// One signed-in person with a container of their own; every feed the providers open is kept, so
// a test can wait until it is joined before the other side writes.
struct Person {
    // Every request of the person's client, for counting the fetches.
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    BackendClient client{{}, true, transport};
    User user;
    QList<std::weak_ptr<ChatMessageFeed>> feeds;
    std::unique_ptr<state::ProviderContainer> container;
    QObject owner;
    std::optional<state::AsyncValue<QList<QJsonObject>>> list;
    // Changes the feeds delivered.
    int changesHeard = 0;

    explicit Person(const QString& email, const QString& role = {}) : user(*client.signIn(email).user)
    {
        if (!role.isEmpty())
            waitForTask(db().from(QStringLiteral("users"))
                            .upsert(QJsonObject{{QStringLiteral("id"), user.id()}, {QStringLiteral("role"), role}})
                            .execute());
        state::ContainerOptions options;
        options.overrides.push_back(supabaseClientProvider.overrideWithValue(client.client.get()));
        options.overrides.push_back(chatMessageFeedFactoryProvider.overrideWithValue(
            [this](SupabaseClient& backend, const QString& name, const QString& ownId) {
                auto feed = ChatMessageFeed::open(backend, name, ownId);
                feeds.append(feed);
                QObject::connect(feed.get(), &ChatMessageFeed::changed, &owner, [this] { ++changesHeard; });
                return feed;
            }));
        container = std::make_unique<state::ProviderContainer>(std::move(options));
    }
    ~Person() { container.reset(); }

    SupabaseClient& db() { return *client; }
    QString id() const { return user.id(); }

    bool allFeedsJoined() const
    {
        return std::all_of(feeds.cbegin(), feeds.cend(), [](const std::weak_ptr<ChatMessageFeed>& weak) {
            const auto feed = weak.lock();
            return !feed || feed->isJoined();
        });
    }

    // Watches the conversation list until the person goes; waits for its first list.
    void watchList()
    {
        container->listen(chatConversationsProvider, &owner,
                          [this](const state::AsyncValue<QList<QJsonObject>>& value) { list = value; },
                          {.fireImmediately = true});
        QVERIFY(QTest::qWaitFor([this] { return list && list->hasData(); }, kWaitMs));
        QVERIFY(QTest::qWaitFor([this] { return allFeedsJoined(); }, kWaitMs));
    }
    std::optional<QJsonObject> summaryWith(const QString& otherId) const
    {
        if (list && list->hasData())
            for (const QJsonObject& summary : *list->value())
                if (summary.value(QStringLiteral("other_id")).toString() == otherId)
                    return summary;
        return std::nullopt;
    }

    // The summary's field, or undefined while the list has no such summary (also while it reloads).
    QJsonValue summaryField(const QString& otherId, const QString& key) const
    {
        const std::optional<QJsonObject> summary = summaryWith(otherId);
        return summary ? summary->value(key) : QJsonValue(QJsonValue::Undefined);
    }

    std::unique_ptr<ChatDetailController> open(const QString& otherId)
    {
        auto chat = std::make_unique<ChatDetailController>(*container, otherId);
        chat->start();
        if (!QTest::qWaitFor([&] { return chat->loadState() == ChatLoadState::loaded && chat->access(); }, kWaitMs))
            qWarning("the conversation did not load");
        if (!QTest::qWaitFor([this] { return allFeedsJoined(); }, kWaitMs))
            qWarning("the conversation's feed did not join");
        return chat;
    }

    void write(const QString& to, const QString& content)
    {
        waitForTask(db().from(QStringLiteral("messages"))
                        .insert(QJsonObject{{QStringLiteral("sender_id"), id()},
                                            {QStringLiteral("receiver_id"), to},
                                            {QStringLiteral("content"), content}})
                        .execute());
    }
};

inline bool hasContent(const ChatDetailController& chat, const QString& content)
{
    return std::any_of(chat.messages().cbegin(), chat.messages().cend(), [&](const QJsonObject& row) {
        return row.value(QStringLiteral("content")).toString() == content;
    });
}

inline qsizetype copiesOf(const ChatDetailController& chat, const QString& content)
{
    return std::count_if(chat.messages().cbegin(), chat.messages().cend(), [&](const QJsonObject& row) {
        return row.value(QStringLiteral("content")).toString() == content;
    });
}

// Runs a statement on the backend's database as its owner (row rules do not apply).
inline void runSql(const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(BackendTestClient::database());
    QVERIFY2(query.prepare(statement), qPrintable(query.lastError().text()));
    for (const QVariant& value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// The id of the person's newest message with that content.
inline QString idOfMessage(Person& person, const QString& content)
{
    const QJsonArray rows = waitForTask(person.db()
                                            .from(QStringLiteral("messages"))
                                            .select(QStringLiteral("id"))
                                            .eq(QStringLiteral("content"), content)
                                            .execute())
                                .data.toArray();
    return rows.isEmpty() ? QString() : rows.first().toObject().value(QStringLiteral("id")).toString();
}

}  // namespace chatbackend
