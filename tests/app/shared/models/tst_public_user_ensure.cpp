// Ensuring the signed-in user's `users` row: read-then-upsert, shared by overlapping callers,
// retried after a failure. The row read and upsert are fakes held open by a gate.
#include "shared/models/profile_contract.h"

#include "wait_for_task.h"

#include <QCoro/QCoroSignal>
#include <QtTest>

#include <stdexcept>

using namespace talvine;

namespace {

// Holds the fake backend calls until the test opens it.
class Gate : public QObject {
    Q_OBJECT
public:
    // One emission resumes every coroutine suspended on opened at that moment. A coroutine that
    // awaits later needs another open(), which is why callAfterCompletionStartsAfresh opens the
    // gate twice.
    void open() { emit opened(); }
signals:
    void opened();
};

// Both returned lambdas capture this, so the table must outlive every task built from read() or
// upsert(). The counters let a test see how many backend calls the shared operations really made.
struct FakeUsersTable {
    Gate gate;
    // While true, each read waits for the gate. Tests clear it so reads finish without waiting, as
    // testing::waitForTask needs.
    bool holdCalls = true;
    bool rowExists = false;
    // Counted only after the gate, each failing read decrements it. So 1 makes just the next read
    // throw and later reads succeed.
    int failReads = 0;
    int reads = 0;
    int upserts = 0;
    QList<QJsonObject> upserted;

    PublicUserRowRead read()
    {
        // The counter is bumped before any suspension, so it already reflects every read started
        // by the time the caller regains control.
        return [this](QString) -> QCoro::Task<std::optional<QJsonObject>> {
            ++reads;
            if (holdCalls) {
                co_await qCoro(&gate, &Gate::opened);
            }
            if (failReads > 0) {
                --failReads;
                throw std::runtime_error("read failed");
            }
            if (rowExists) {
                // The found row always has id "u1" whatever id was asked for, and
                // callersAreHandedTheRowTheReadFound checks for exactly that.
                co_return QJsonObject{{"id", "u1"}};
            }
            co_return std::nullopt;
        };
    }

    PublicUserRowUpsert upsert()
    {
        // The upsert never waits on the gate. Setting rowExists makes any later read find the row,
        // so a second ensure reports false.
        return [this](QJsonObject payload) -> QCoro::Task<void> {
            ++upserts;
            upserted.append(payload);
            rowExists = true;
            co_return;
        };
    }
};

// Only id varies. The email is fixed and supplies the full_name the upsert is expected to carry.
AuthUserFields user(const QString& id)
{
    AuthUserFields fields;
    fields.id = id;
    fields.email = QStringLiteral("ada@example.com");
    return fields;
}

// Records the outcome of one ensure call run in the background.
struct Outcome {
    bool finished = false;
    std::optional<bool> created;
    QString error;
};

// The wrapper coroutine's task is dropped. The checks on reads made right after calling this show
// that the ensure runs up to its first suspension before the call returns.
void runInBackground(QCoro::Task<bool> task, Outcome& outcome)
{
    [](QCoro::Task<bool> task, Outcome& outcome) -> QCoro::Task<void> {
        try {
            // A thrown error is kept as its message and leaves created empty. finished is set on
            // both paths, so QTRY_VERIFY waits for failures as well as results.
            outcome.created = co_await std::move(task);
        } catch (const std::exception& error) {
            outcome.error = QString::fromUtf8(error.what());
        }
        outcome.finished = true;
    }(std::move(task), outcome);
}

}  // namespace

class TestPublicUserEnsure : public QObject {
    Q_OBJECT

private slots:
    // Two overlapping calls for the same user share one read: after the gate opens there is still
    // one read and one upsert, and both callers report a created row.
    void overlappingCallsShareOneOperation()
    {
        FakeUsersTable users;
        Outcome first;
        Outcome second;
        runInBackground(ensureCurrentPublicUserRow(user("u1"), users.read(), users.upsert()), first);
        runInBackground(ensureCurrentPublicUserRow(user("u1"), users.read(), users.upsert()), second);
        // Reads are counted before the fake suspends, so one read right after both calls shows
        // that the second call joined the pending operation.
        QCOMPARE(users.reads, 1);
        QVERIFY(!first.finished && !second.finished);
        users.gate.open();
        // QTRY_VERIFY runs the event loop until the condition holds, which lets the gate's signal
        // resume the shared read.
        QTRY_VERIFY(first.finished && second.finished);
        QCOMPARE(users.reads, 1);
        QCOMPARE(users.upserts, 1);
        QCOMPARE(first.created, std::optional<bool>(true));
        QCOMPARE(second.created, std::optional<bool>(true));
        QCOMPARE(users.upserted.first().value("id"), QJsonValue("u1"));
        // The upserted full_name is expected to be the part of the fixed email before the at sign.
        QCOMPARE(users.upserted.first().value("full_name"), QJsonValue("ada"));
    }

    void existingRowIsNotWritten()
    {
        FakeUsersTable users;
        // With the row already present, neither caller writes, and both are told created is false.
        users.rowExists = true;
        Outcome first;
        Outcome second;
        runInBackground(ensureCurrentPublicUserRow(user("u2"), users.read(), users.upsert()), first);
        runInBackground(ensureCurrentPublicUserRow(user("u2"), users.read(), users.upsert()), second);
        users.gate.open();
        QTRY_VERIFY(first.finished && second.finished);
        QCOMPARE(users.reads, 1);
        QCOMPARE(users.upserts, 0);
        QCOMPARE(first.created, std::optional<bool>(false));
        QCOMPARE(second.created, std::optional<bool>(false));
    }

    // Every caller sharing one operation is handed the row its one read found, so that none has
    // to read it again; a row the operation created is not handed out (it was never read).
    void callersAreHandedTheRowTheReadFound_data()
    {
        QTest::addColumn<bool>("rowExists");
        QTest::newRow("existing") << true;
        QTest::newRow("created") << false;
    }

    void callersAreHandedTheRowTheReadFound()
    {
        // Row "existing" has the read find the row; row "created" has it find nothing, so the
        // operation upserts.
        QFETCH(bool, rowExists);
        FakeUsersTable users;
        users.rowExists = rowExists;
        std::optional<PublicUserRowEnsure> first;
        std::optional<PublicUserRowEnsure> second;
        const auto record
            = [](QCoro::Task<PublicUserRowEnsure> task, std::optional<PublicUserRowEnsure>& into) -> QCoro::Task<void> {
            into = co_await std::move(task);
        };
        record(ensureCurrentPublicUserRowFinding(user("u9"), users.read(), users.upsert()), first);
        record(ensureCurrentPublicUserRowFinding(user("u9"), users.read(), users.upsert()), second);
        users.gate.open();
        QTRY_VERIFY(first && second);
        QCOMPARE(users.reads, 1);
        for (const std::optional<PublicUserRowEnsure>& outcome : {first, second}) {
            // created is true exactly when the read found nothing, and existingRow is present
            // exactly when it found something.
            QCOMPARE(outcome->created, !rowExists);
            QCOMPARE(outcome->existingRow.has_value(), rowExists);
            if (rowExists)
                QCOMPARE(outcome->existingRow->value("id"), QJsonValue("u1"));
        }
    }

    void differentUsersDoNotShare()
    {
        FakeUsersTable users;
        Outcome a;
        Outcome b;
        runInBackground(ensureCurrentPublicUserRow(user("u3"), users.read(), users.upsert()), a);
        runInBackground(ensureCurrentPublicUserRow(user("u4"), users.read(), users.upsert()), b);
        // Different ids get separate operations, so two reads start at once.
        QCOMPARE(users.reads, 2);
        users.gate.open();
        QTRY_VERIFY(a.finished && b.finished);
    }

    void failureReachesEveryCallerAndTheNextCallRetries()
    {
        FakeUsersTable users;
        // Only the first read throws, and both callers are sharing it.
        users.failReads = 1;
        Outcome first;
        Outcome second;
        runInBackground(ensureCurrentPublicUserRow(user("u5"), users.read(), users.upsert()), first);
        runInBackground(ensureCurrentPublicUserRow(user("u5"), users.read(), users.upsert()), second);
        users.gate.open();
        QTRY_VERIFY(first.finished && second.finished);
        QCOMPARE(first.error, QStringLiteral("read failed"));
        QCOMPARE(second.error, QStringLiteral("read failed"));
        // One read shows the second caller joined the failing operation rather than starting its
        // own.
        QCOMPARE(users.reads, 1);

        // The gate no longer holds reads, and failReads is back to zero. The next ensure therefore
        // reads nothing, upserts and returns true, and the second read shows the failed operation
        // was not reused.
        users.holdCalls = false;
        QCOMPARE(testing::waitForTask(ensureCurrentPublicUserRow(user("u5"), users.read(), users.upsert())), true);
        QCOMPARE(users.reads, 2);
        QCOMPARE(users.upserts, 1);
    }

    // A caller that starts a new ensure as soon as the first one has ended gets a new operation,
    // not the finished one, and the finished one's clean-up leaves the new entry alone.
    void callAfterCompletionStartsAfresh()
    {
        FakeUsersTable users;
        Outcome first;
        Outcome chained;
        Outcome joined;
        // The continuation starts a new ensure for the same user as soon as the first one returns.
        // That new read is counted and, with holdCalls still true, waits on the gate.
        [](FakeUsersTable& users, Outcome& first, Outcome& chained) -> QCoro::Task<void> {
            first.created = co_await ensureCurrentPublicUserRow(user("u6"), users.read(), users.upsert());
            first.finished = true;
            runInBackground(ensureCurrentPublicUserRow(user("u6"), users.read(), users.upsert()), chained);
        }(users, first, chained);
        users.gate.open();
        QTRY_VERIFY(first.finished);
        // Two reads: the first operation's and the chained one, which did not reuse the finished
        // operation.
        QCOMPARE(users.reads, 2);
        QVERIFY(!chained.finished);
        // The chained operation is still pending and still shared.
        runInBackground(ensureCurrentPublicUserRow(user("u6"), users.read(), users.upsert()), joined);
        // The count staying at two shows the new caller joined the chained operation.
        QCOMPARE(users.reads, 2);
        users.gate.open();
        QTRY_VERIFY(chained.finished && joined.finished);
        // Both report false because the first operation's upsert set rowExists.
        QCOMPARE(chained.created, std::optional<bool>(false));
        QCOMPARE(joined.created, std::optional<bool>(false));
    }

    // An ensure pending on one client is not joined by a call on another, nor on a new object
    // at the address of a destroyed one: the first may fail with its client, the others must not.
    void callsOnOtherClientsRunTheirOwn()
    {
        FakeUsersTable users;
        users.rowExists = true;
        auto closed = std::make_unique<QObject>();
        QObject other;
        Outcome onClosed;
        Outcome onOther;
        // The last argument is the client the ensure runs on. The same user on two different
        // clients yields two reads.
        runInBackground(ensureCurrentPublicUserRow(user("u8"), users.read(), users.upsert(), closed.get()), onClosed);
        runInBackground(ensureCurrentPublicUserRow(user("u8"), users.read(), users.upsert(), &other), onOther);
        QCOMPARE(users.reads, 2);
        // The client is destroyed while its read is still waiting on the gate.
        closed.reset();
        // A new object may be placed at the destroyed one's address. A call on it must still start
        // its own read, as the third read shows.
        auto reborn = std::make_unique<QObject>();
        Outcome onReborn;
        runInBackground(ensureCurrentPublicUserRow(user("u8"), users.read(), users.upsert(), reborn.get()), onReborn);
        QCOMPARE(users.reads, 3);
        users.gate.open();
        // Only completion is checked. The ensure on the destroyed client may end with a result or
        // an error.
        QTRY_VERIFY(onClosed.finished && onOther.finished && onReborn.finished);
    }

    void operationThatEndsAtOnceLeavesNoEntry()
    {
        FakeUsersTable users;
        // Without the gate, the whole ensure, read and upsert included, completes before
        // waitForTask returns.
        users.holdCalls = false;
        QCOMPARE(testing::waitForTask(ensureCurrentPublicUserRow(user("u7"), users.read(), users.upsert())), true);
        // The second ensure reads again instead of finding a leftover shared entry, and returns
        // false because the first one's upsert created the row.
        QCOMPARE(testing::waitForTask(ensureCurrentPublicUserRow(user("u7"), users.read(), users.upsert())), false);
        QCOMPARE(users.reads, 2);
        QCOMPARE(users.upserts, 1);
    }
};

// A core application without GUI still supplies the event loop that signal delivery and
// QTRY_VERIFY depend on.
QTEST_GUILESS_MAIN(TestPublicUserEnsure)
#include "tst_public_user_ensure.moc"
