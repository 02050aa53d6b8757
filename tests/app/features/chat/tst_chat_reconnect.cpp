// The backend's server goes away in the middle of a conversation and comes back: what was written
// meanwhile shows on the open page, in the conversation list, in the notification list and in
// the unread count, with nothing done by the person. Stops the shared test backend's server, so
// it runs alone.
#include "features/notifications/presentation/controllers/notification_controller.h"

#include "chat_backend_person.h"

#include "supabase/realtime_channel.h"

#include <QtTest>

using namespace chatbackend;

namespace {

// The reconnect back-off reaches 10 s between attempts while the server is away.
constexpr int kReturnWaitMs = 60000;

bool channelJoined(SupabaseClient& client, const QString& name)
{
    const QList<RealtimeChannel*> channels = client.realtime().channels();
    return std::any_of(channels.cbegin(), channels.cend(), [&](RealtimeChannel* channel) {
        return channel->name() == name && channel->state() == RealtimeChannel::State::joined;
    });
}

bool listsNotification(const std::optional<state::AsyncValue<QList<QJsonObject>>>& list, const QString& content)
{
    if (!list || !list->hasData())
        return false;
    const QList<QJsonObject>& rows = *list->value();
    return std::any_of(rows.cbegin(), rows.cend(), [&](const QJsonObject& row) {
        return row.value(QStringLiteral("content")).toString() == content;
    });
}

}  // namespace

class TestChatReconnect : public QObject {
    Q_OBJECT

private slots:
    void whatWasWrittenWhileTheServerWasAwayShowsOnItsReturn()
    {
        Person company(freshEmail(QStringLiteral("restart-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("restart-worker")), QStringLiteral("worker"));
        company.write(worker.id(), QStringLiteral("Before the break"));
        worker.watchList();
        std::unique_ptr<ChatDetailController> chat = worker.open(company.id());
        QVERIFY(hasContent(*chat, QStringLiteral("Before the break")));

        std::optional<state::AsyncValue<QList<QJsonObject>>> notifications;
        int unread = -1;
        worker.container->listen(notificationsProvider, &worker.owner,
                                 [&](const state::AsyncValue<QList<QJsonObject>>& value) { notifications = value; },
                                 {.fireImmediately = true});
        worker.container->listen(unreadNotificationsCountProvider, &worker.owner, [&](int count) { unread = count; },
                                 {.fireImmediately = true});
        QTRY_VERIFY_WITH_TIMEOUT(listsNotification(notifications, QStringLiteral("Before the break")), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(channelJoined(worker.db(), QStringLiteral("notifications_stream_") + worker.id()),
                                 kWaitMs);
        const int unreadBefore = unread;
        QVERIFY(unreadBefore >= 1);

        stopLocalBackendServer();
        QTRY_VERIFY_WITH_TIMEOUT(!worker.allFeedsJoined(), kWaitMs);
        // The company's message reaches the database while the server is away (its notification
        // row too).
        runSql(QStringLiteral("insert into public.messages (sender_id, receiver_id, content) "
                              "values (cast(? as uuid), cast(? as uuid), 'During the break')"),
               {company.id(), worker.id()});
        startLocalBackendServer();

        QTRY_VERIFY_WITH_TIMEOUT(hasContent(*chat, QStringLiteral("During the break")), kReturnWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(worker.summaryField(company.id(), "preview").toString(),
                                  QStringLiteral("During the break"), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(listsNotification(notifications, QStringLiteral("During the break")), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(unread, unreadBefore + 1, kWaitMs);
        QCOMPARE(copiesOf(*chat, QStringLiteral("During the break")), 1);
    }
};

QTEST_GUILESS_MAIN(TestChatReconnect)
#include "tst_chat_reconnect.moc"
