// Realtime change feeds against the local backend: a filtered channel hears the INSERT and UPDATE
// of its user's rows, a channel on a row's key its DELETE, and no other user's channel hears them;
// a channel the server closes (a token it refuses) joins again with the session's token.
#include "local_backend.h"
#include "realtime_inbox.h"
#include "wait_for_task.h"

#include <QUuid>
#include <QtTest>

using namespace talvine::supabase;
using namespace talvine::testing;

namespace {

QString channelName(const QString& what)
{
    return what + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128);
}

// Listens to every change of `messages` whose receiver is `receiverId`.
RealtimeChannel* listenToInbox(SupabaseClient& client, const QString& receiverId, RealtimeInbox& inbox)
{
    RealtimeChannel* channel = client.channel(channelName(QStringLiteral("inbox")));
    channel
        ->onPostgresChanges(
            PostgresChangeEvent::all, QStringLiteral("public"), QStringLiteral("messages"),
            PostgresChangeFilter{PostgresChangeFilterType::eq, QStringLiteral("receiver_id"), receiverId},
            inbox.changeCallback())
        .subscribe(inbox.statusCallback());
    return channel;
}

QString sendMessage(SupabaseClient& sender, const QString& senderId, const QString& receiverId, const QString& content)
{
    const QJsonValue row = waitForTask(sender.from(QStringLiteral("messages"))
                                           .insert(QJsonObject{{QStringLiteral("sender_id"), senderId},
                                                               {QStringLiteral("receiver_id"), receiverId},
                                                               {QStringLiteral("content"), content}})
                                           .select(QStringLiteral("id"))
                                           .single()
                                           .execute())
                               .data;
    return row.toObject().value(QStringLiteral("id")).toString();
}

}  // namespace

class TestBackendRealtime : public QObject {
    Q_OBJECT
private slots:
    void changesReachTheFilteredChannelOnly()
    {
        // A company account of its own, so that deleting it removes its messages.
        BackendClient company;
        const QString companyId = company.signIn(freshEmail(QStringLiteral("realtime"))).user->id();
        waitForTask(company->from(QStringLiteral("users"))
                        .upsert(QJsonObject{{QStringLiteral("id"), companyId},
                                            {QStringLiteral("role"), QStringLiteral("company")}})
                        .execute());

        BackendClient receiver;
        receiver.signIn(demo::workerArta.email);
        BackendClient other;
        other.signIn(demo::workerElif.email);

        RealtimeInbox inbox, otherInbox, otherSpying;
        listenToInbox(*receiver, demo::workerArta.id, inbox);
        listenToInbox(*other, demo::workerElif.id, otherInbox);
        // A channel asking for the first worker's rows with the second worker's token.
        listenToInbox(*other, demo::workerArta.id, otherSpying);
        QVERIFY(inbox.waitForSubscribed());
        QVERIFY(otherInbox.waitForSubscribed());
        QVERIFY(otherSpying.waitForSubscribed());

        const QString messageId
            = sendMessage(*company, companyId, demo::workerArta.id, QStringLiteral("Can you start Monday?"));
        QVERIFY(inbox.waitForChanges(1));
        QCOMPARE(inbox.changes[0].eventType, PostgresChangeEvent::insert);
        QCOMPARE(inbox.changes[0].table, QStringLiteral("messages"));
        QCOMPARE(inbox.changes[0].newRecord.value(QStringLiteral("id")).toString(), messageId);
        QCOMPARE(inbox.changes[0].newRecord.value(QStringLiteral("content")).toString(),
                 QStringLiteral("Can you start Monday?"));
        QCOMPARE(inbox.changes[0].newRecord.value(QStringLiteral("is_read")), QJsonValue(false));

        waitForTask(receiver->from(QStringLiteral("messages"))
                        .update(QJsonObject{{QStringLiteral("is_read"), true}})
                        .eq(QStringLiteral("id"), messageId)
                        .execute());
        QVERIFY(inbox.waitForChanges(2));
        QCOMPARE(inbox.changes[1].eventType, PostgresChangeEvent::update);
        QCOMPARE(inbox.changes[1].newRecord.value(QStringLiteral("is_read")), QJsonValue(true));
        QCOMPARE(inbox.changes[1].oldRecord.value(QStringLiteral("id")).toString(), messageId);

        // A DELETE carries the row's key alone and is judged on it: a channel on the key hears it,
        // the inbox's filter on the receiver does not.
        RealtimeInbox removal;
        receiver->channel(channelName(QStringLiteral("message")))
            ->onPostgresChanges(PostgresChangeEvent::delete_, QStringLiteral("public"), QStringLiteral("messages"),
                                PostgresChangeFilter{PostgresChangeFilterType::eq, QStringLiteral("id"), messageId},
                                removal.changeCallback())
            .subscribe(removal.statusCallback());
        QVERIFY(removal.waitForSubscribed());
        // Deleting the sender's account removes its messages.
        waitForTask(company->rpc(QStringLiteral("delete_user")).execute());
        QVERIFY(removal.waitForChanges(1));
        QCOMPARE(removal.changes[0].eventType, PostgresChangeEvent::delete_);
        QCOMPARE(removal.changes[0].oldRecord, (QJsonObject{{QStringLiteral("id"), messageId}}));

        // A message for the second worker arrives after all of the above on its socket: by then
        // any stray delivery of the first worker's rows would have arrived too.
        // A pair whose conversation no other test reads.
        BackendClient marker;
        marker.signIn(demo::companyDardania.email);
        const QString markerId
            = sendMessage(*marker, demo::companyDardania.id, demo::workerElif.id, QStringLiteral("marker"));
        QVERIFY(otherInbox.waitForChanges(1));
        QCOMPARE(otherInbox.changes.size(), 1);
        QCOMPARE(otherInbox.changes[0].newRecord.value(QStringLiteral("id")).toString(), markerId);
        // The other worker hears nothing of the first worker's rows, not even their removal.
        QVERIFY(otherSpying.changes.isEmpty());
        QCOMPARE(inbox.changes.size(), 2);
    }

    // The server closes a channel whose token it refuses (a system error, then phx_close); the
    // channel joins again by itself with the session's token and hears changes again.
    void aChannelTheServerClosesJoinsAgain()
    {
        // Accounts of their own, so no other test's conversations change.
        BackendClient company;
        const QString companyId = company.signIn(freshEmail(QStringLiteral("close-company"))).user->id();
        waitForTask(company->from(QStringLiteral("users"))
                        .upsert(QJsonObject{{QStringLiteral("id"), companyId},
                                            {QStringLiteral("role"), QStringLiteral("company")}})
                        .execute());
        BackendClient receiver;
        const QString receiverId = receiver.signIn(freshEmail(QStringLiteral("close-worker"))).user->id();
        waitForTask(receiver->from(QStringLiteral("users"))
                        .upsert(QJsonObject{{QStringLiteral("id"), receiverId},
                                            {QStringLiteral("role"), QStringLiteral("worker")}})
                        .execute());
        RealtimeInbox inbox;
        RealtimeChannel* channel = listenToInbox(*receiver, receiverId, inbox);
        QVERIFY(inbox.waitForSubscribed(1));

        receiver->realtime().setAuth(QStringLiteral("not-a-token"));
        QVERIFY(inbox.waitUntil([&] { return inbox.statuses.contains(RealtimeSubscribeStatus::closed); }));
        QVERIFY(inbox.waitForSubscribed(2));
        QCOMPARE(channel->state(), RealtimeChannel::State::joined);
        QCOMPARE(receiver->realtime().accessToken(), receiver->auth().currentSession()->accessToken);

        const QString id = sendMessage(*company, companyId, receiverId, QStringLiteral("After the close"));
        QVERIFY(inbox.waitForChanges(1));
        QCOMPARE(inbox.changes.last().newRecord.value(QStringLiteral("id")).toString(), id);
    }

    void eventFilterOfABindingIsKept()
    {
        BackendClient receiver;
        receiver.signIn(demo::workerJonas.email);
        // A pair whose conversation no other test reads.
        BackendClient company;
        company.signIn(demo::companyBosphorus.email);

        RealtimeInbox updatesOnly, all;
        RealtimeChannel* channel = receiver->channel(channelName(QStringLiteral("updates")));
        const PostgresChangeFilter mine{PostgresChangeFilterType::eq, QStringLiteral("receiver_id"),
                                        demo::workerJonas.id};
        channel
            ->onPostgresChanges(PostgresChangeEvent::update, QStringLiteral("public"), QStringLiteral("messages"), mine,
                                updatesOnly.changeCallback())
            .onPostgresChanges(PostgresChangeEvent::all, QStringLiteral("public"), QStringLiteral("messages"), mine,
                               all.changeCallback())
            .subscribe(all.statusCallback());
        QVERIFY(all.waitForSubscribed());

        const QString id
            = sendMessage(*company, demo::companyBosphorus.id, demo::workerJonas.id, QStringLiteral("update me"));
        waitForTask(receiver->from(QStringLiteral("messages"))
                        .update(QJsonObject{{QStringLiteral("is_read"), true}})
                        .eq(QStringLiteral("id"), id)
                        .execute());
        QVERIFY(all.waitForChanges(2));
        QCOMPARE(all.changes[0].eventType, PostgresChangeEvent::insert);
        QCOMPARE(updatesOnly.changes.size(), 1);
        QCOMPARE(updatesOnly.changes[0].eventType, PostgresChangeEvent::update);
    }

    void unsubscribedChannelHearsNothingMore()
    {
        BackendClient receiver;
        receiver.signIn(demo::workerMira.email);
        BackendClient company;
        company.signIn(demo::companyDardania.email);

        RealtimeInbox left, staying;
        RealtimeChannel* leaving = listenToInbox(*receiver, demo::workerMira.id, left);
        listenToInbox(*receiver, demo::workerMira.id, staying);
        QVERIFY(left.waitForSubscribed());
        QVERIFY(staying.waitForSubscribed());
        // The join's reply comes before the server has checked the channel's bindings: a first
        // message heard on both shows that both really listen.
        sendMessage(*company, demo::companyDardania.id, demo::workerMira.id, QStringLiteral("before leaving"));
        QVERIFY(left.waitForChanges(1));
        QVERIFY(staying.waitForChanges(1));
        receiver->removeChannel(leaving);
        QCOMPARE(left.statuses.last(), RealtimeSubscribeStatus::closed);

        sendMessage(*company, demo::companyDardania.id, demo::workerMira.id, QStringLiteral("after leaving"));
        QVERIFY(staying.waitForChanges(2));
        QCOMPARE(left.changes.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBackendRealtime)
#include "tst_backend_realtime.moc"
