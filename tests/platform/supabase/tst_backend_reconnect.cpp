// The realtime socket after the backend restarts: the client reconnects by itself, rejoins its
// channel and hears changes again; the session survives for REST requests too.
#include "local_backend.h"
#include "realtime_inbox.h"
#include "wait_for_task.h"

#include <QProcess>
#include <QUuid>
#include <QtTest>

using namespace talvine::supabase;
using namespace talvine::testing;

namespace {

// Runs the backend's start/stop script on this build tree's test state (paths from the build).
void localBackend(const QStringList& arguments)
{
    // The script's own output goes straight to the test's output, so a failing stop or start shows
    // why in the test log.
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(TALVINE_LOCAL_BACKEND_SCRIPT), arguments);
    // Allows up to 180000 ms, that is three minutes, for the script to finish before the helper
    // gives up.
    QVERIFY2(script.waitForFinished(180000), "the local backend script did not finish");
    QCOMPARE(script.exitStatus(), QProcess::NormalExit);
    QCOMPARE(script.exitCode(), 0);
}

}  // namespace

class TestBackendReconnect : public QObject {
    Q_OBJECT
private slots:
    void channelRejoinsAfterTheServerRestarts()
    {
        BackendClient receiver;
        receiver.signIn(demo::workerBlerim.email);
        RealtimeInbox inbox;
        // The random 128-bit suffix gives each run a topic no earlier run joined. The filter
        // limits deliveries to inserted messages whose receiver_id is this worker's id.
        receiver->channel(QStringLiteral("inbox-") + QUuid::createUuid().toString(QUuid::Id128))
            ->onPostgresChanges(PostgresChangeEvent::insert, QStringLiteral("public"), QStringLiteral("messages"),
                                PostgresChangeFilter{PostgresChangeFilterType::eq, QStringLiteral("receiver_id"),
                                                     demo::workerBlerim.id},
                                inbox.changeCallback())
            .subscribe(inbox.statusCallback());
        // Counts subscribed statuses: 1 is the first join. The later wait for 2 can only pass once
        // the channel has rejoined after the restart.
        QVERIFY(inbox.waitForSubscribed(1));
        QVERIFY(receiver->realtime().isConnected());

        // Stop and start both name the same state directory. Start also gets the backend and
        // database ports from the build, the same values each time.
        const QString state = QStringLiteral(TALVINE_TEST_STATE_DIR);
        localBackend({QStringLiteral("stop"), QStringLiteral("--state-dir"), state});
        localBackend({QStringLiteral("start"), QStringLiteral("--port"), QStringLiteral(TALVINE_TEST_BACKEND_PORT_TEXT),
                      QStringLiteral("--pg-port"), QStringLiteral(TALVINE_TEST_PG_PORT_TEXT),
                      QStringLiteral("--state-dir"), state, QStringLiteral("--server"),
                      QStringLiteral(TALVINE_LOCAL_BACKEND_SERVER)});

        // Reconnect back-off tops out at 10 s between attempts.
        QVERIFY(inbox.waitForSubscribed(2, 60000));
        // Connected again without the test doing anything, so the reconnect came from the client
        // itself.
        QVERIFY(receiver->realtime().isConnected());

        // A second client, signed in as the company, inserts the row. The change therefore reaches
        // the worker through the server, not from its own request.
        BackendClient company;
        company.signIn(demo::companyBosphorus.email);
        waitForTask(company->from(QStringLiteral("messages"))
                        .insert(QJsonObject{{QStringLiteral("sender_id"), demo::companyBosphorus.id},
                                            {QStringLiteral("receiver_id"), demo::workerBlerim.id},
                                            {QStringLiteral("content"), QStringLiteral("after the restart")}})
                        .execute());
        // Only one change is expected: the insert made after the restart.
        QVERIFY(inbox.waitForChanges(1));
        QCOMPARE(inbox.changes[0].newRecord.value(QStringLiteral("content")).toString(),
                 QStringLiteral("after the restart"));
        // The session kept from before the restart still reads.
        const QJsonValue own = waitForTask(receiver->from(QStringLiteral("users"))
                                               .select(QStringLiteral("id"))
                                               .eq(QStringLiteral("id"), demo::workerBlerim.id)
                                               .maybeSingle()
                                               .execute())
                                   .data;
        // A REST read with the worker's session from before the restart still returns the worker's
        // own row.
        QCOMPARE(own.toObject().value(QStringLiteral("id")).toString(), demo::workerBlerim.id);
    }
};

QTEST_GUILESS_MAIN(TestBackendReconnect)
#include "tst_backend_reconnect.moc"
