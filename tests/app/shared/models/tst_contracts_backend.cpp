// The row contracts' backend reads against the local backend: how many requests they send, the
// shared ensure of the `users` row and its retry, and which conversations a company started.
#include "shared/models/job_contract.h"
#include "shared/models/profile_contract.h"

#include "local_backend.h"
#include "wait_for_task.h"

#include <QUuid>
#include <QtTest>

using namespace talvine;
using namespace talvine::supabase;
using namespace talvine::testing;

namespace {

// Signs in by email as soon as it is built, and keeps the user it got. The members must stay in
// this order, because C++ initialises them in declaration order: the client needs the transport
// already made, and the user is read from the client's sign-in. The transport records every
// request the client sends, which the tests count.
struct SignedIn {
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    BackendClient client{{}, true, transport};
    User user;

    // The sign-in result is dereferenced straight away, so this helper is only for accounts whose
    // sign-in gives a user.
    explicit SignedIn(const QString& email) : user(*client.signIn(email).user) {}
    // Reaches the database client through the backend client's dereference operator; every query
    // in these tests goes through it.
    SupabaseClient& db() { return *client; }
};

}  // namespace

class TestContractsBackend : public QObject {
    Q_OBJECT
private slots:
    // The four ids hold only two real ones: one id appears twice once the spaces are trimmed, and
    // one is empty. So ids must be trimmed, de-duplicated and stripped of blanks before the single
    // GET is built.
    void profilesByIdsSendOneRequestForTheDistinctIds()
    {
        SignedIn worker(demo::workerElif.email);
        // Drops the requests sent during sign-in, so the count below sees only the profile read.
        worker.transport->requests.clear();
        const ProfilesById profiles = waitForTask(fetchProfilesByIds(
            worker.db(),
            {demo::companyDardania.id, QStringLiteral("  ") + demo::companyDardania.id + QStringLiteral(" "), QString(),
             demo::companyAlpine.id}));
        QCOMPARE(worker.transport->count("GET", QStringLiteral("public_profiles")), 1);
        QCOMPARE(profiles.size(), 2);
        QCOMPARE(profiles.value(demo::companyDardania.id).value(QStringLiteral("full_name")).toString(),
                 QStringLiteral("Dardania Build"));
        QCOMPARE(profiles.value(demo::companyAlpine.id).value(QStringLiteral("role")).toString(),
                 QStringLiteral("company"));
        // Pins the number of keys in an indexed profile, so adding or dropping a column fails
        // here.
        QCOMPARE(profiles.value(demo::companyAlpine.id).size(), 47);

        worker.transport->requests.clear();
        // When only blank ids are given, the result is empty and no request is sent at all.
        QVERIFY(waitForTask(fetchProfilesByIds(worker.db(), {QString(), QStringLiteral("   ")})).isEmpty());
        QCOMPARE(worker.transport->requests.size(), 0);
    }

    // Both tasks run until their first wait before either gets an answer. So one GET and at most
    // one POST on `users` can only happen if the second call joins the first call's work rather
    // than starting its own.
    void overlappingEnsuresShareOneReadAndAtMostOneUpsert()
    {
        SignedIn fresh(freshEmail(QStringLiteral("ensure")));
        fresh.transport->requests.clear();
        // Both start before either has an answer (tasks run at once up to their first wait).
        QCoro::Task<bool> first = ensureCurrentPublicUserRow(fresh.db(), fresh.user);
        QCoro::Task<bool> second = ensureCurrentPublicUserRow(fresh.db(), fresh.user);
        const bool firstCreated = waitForTask(std::move(first));
        const bool secondCreated = waitForTask(std::move(second));
        // The two calls give the same flag, which shows they share one result.
        QCOMPARE(firstCreated, secondCreated);
        QCOMPARE(fresh.transport->count("GET", QStringLiteral("users")), 1);
        // A POST is counted only when the ensure reports that it created the row. This holds
        // whichever way the run goes.
        QCOMPARE(fresh.transport->count("POST", QStringLiteral("users")), firstCreated ? 1 : 0);

        // The row exists now: the profile reads it back, and another ensure finds it.
        const std::optional<QJsonObject> profile = waitForTask(fetchNormalizedCurrentUserProfile(fresh.db()));
        QVERIFY(profile);
        QCOMPARE(profile->value(QStringLiteral("id")).toString(), fresh.user.id());
        QCOMPARE(profile->value(QStringLiteral("email")).toString(), fresh.user.email());
        QVERIFY(!profile->value(QStringLiteral("full_name")).toString().isEmpty());
        QCOMPARE(waitForTask(ensureCurrentPublicUserRow(fresh.db(), fresh.user)), false);
    }

    // A failed ensure must not be kept as the shared result. The retry therefore sends its own
    // GET, which is why two GETs are expected.
    void aFailedEnsureIsTriedAgainByTheNextCall()
    {
        SignedIn fresh(freshEmail(QStringLiteral("retry")));
        fresh.transport->requests.clear();
        // With one failure set on the transport, the first ensure is expected to throw rather than
        // return false.
        fresh.transport->failNext = 1;
        QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(ensureCurrentPublicUserRow(fresh.db(), fresh.user)));
        const bool created = waitForTask(ensureCurrentPublicUserRow(fresh.db(), fresh.user));
        QCOMPARE(fresh.transport->count("GET", QStringLiteral("users")), 2);
        QCOMPARE(fresh.transport->count("POST", QStringLiteral("users")), created ? 1 : 0);
        // Reads the `users` row by id directly, without the contract functions, to prove the
        // retried ensure left a row behind.
        const QJsonValue row = waitForTask(fresh.db()
                                               .from(QStringLiteral("users"))
                                               .select(QStringLiteral("id"))
                                               .eq(QStringLiteral("id"), fresh.user.id())
                                               .maybeSingle()
                                               .execute())
                                   .data;
        QCOMPARE(row.toObject().value(QStringLiteral("id")).toString(), fresh.user.id());
    }

    // The current user's role is read for the signed-in user, and a public role for any id. An
    // unknown random id gives nullopt, not an empty string.
    void roles()
    {
        SignedIn worker(demo::workerJonas.email);
        QCOMPARE(waitForTask(fetchCurrentUserRole(worker.db(), worker.user)),
                 std::optional<QString>(QStringLiteral("worker")));
        QCOMPARE(waitForTask(fetchPublicUserRole(worker.db(), demo::companyAlpine.id)),
                 std::optional<QString>(QStringLiteral("company")));
        QCOMPARE(waitForTask(fetchPublicUserRole(worker.db(), QUuid::createUuid().toString(QUuid::WithoutBraces))),
                 std::nullopt);
    }

    void companyStartedConversationsForBothRoles()
    {
        // Makes the newly signed-in account a company by upserting its `users` row with that role,
        // so the message below counts as one a company started.
        SignedIn company(freshEmail(QStringLiteral("starter")));
        waitForTask(company.db()
                        .from(QStringLiteral("users"))
                        .upsert(QJsonObject{{QStringLiteral("id"), company.user.id()},
                                            {QStringLiteral("role"), QStringLiteral("company")}})
                        .execute());
        // The only message: from the new company to one worker. The other worker gets nothing, so
        // it must not appear in the result.
        waitForTask(company.db()
                        .from(QStringLiteral("messages"))
                        .insert(QJsonObject{{QStringLiteral("sender_id"), company.user.id()},
                                            {QStringLiteral("receiver_id"), demo::workerMira.id},
                                            {QStringLiteral("content"), QStringLiteral("We would like to talk")}})
                        .execute());
        // A random id that no message mentions, so it is never in any result.
        const QString nobody = QUuid::createUuid().toString(QUuid::WithoutBraces);

        company.transport->requests.clear();
        // The leading space on the first id shows that ids are trimmed before matching. Ids with
        // no company-started message are left out, and all the ids go in one GET on `messages`.
        const QSet<QString> written = waitForTask(fetchCounterpartIdsWithCompanyStartedConversation(
            company.db(), {QStringLiteral(" ") + demo::workerMira.id, demo::workerDren.id, nobody}, company.user.id(),
            QStringLiteral("company")));
        QCOMPARE(written, QSet<QString>{demo::workerMira.id});
        QCOMPARE(company.transport->count("GET", QStringLiteral("messages")), 1);

        // The same question asked from the worker's side with the `worker` role gives back the
        // company that wrote first.
        SignedIn worker(demo::workerMira.email);
        const QSet<QString> startedForWorker = waitForTask(fetchCounterpartIdsWithCompanyStartedConversation(
            worker.db(), {company.user.id(), nobody}, worker.user.id(), QStringLiteral("worker")));
        QCOMPARE(startedForWorker, QSet<QString>{company.user.id()});

        company.transport->requests.clear();
        // When every id is blank, the result is empty and no request is made.
        QVERIFY(waitForTask(fetchCounterpartIdsWithCompanyStartedConversation(
                                company.db(), {QStringLiteral(" ")}, company.user.id(), QStringLiteral("company")))
                    .isEmpty());
        QCOMPARE(company.transport->requests.size(), 0);
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestContractsBackend)
#include "tst_contracts_backend.moc"
