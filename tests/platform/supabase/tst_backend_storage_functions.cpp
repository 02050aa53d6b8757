// Storage uploads, deletes and public addresses, and edge function calls, against the local backend.
#include "local_backend.h"
#include "wait_for_task.h"

#include "supabase/function_exception.h"
#include "supabase/storage_exception.h"

#include <QJsonArray>
#include <QUuid>
#include <QtTest>

using namespace talvine::supabase;
using namespace talvine::testing;

// One worker client is signed in once in initTestCase and shared by every test. Each test writes
// under its own object paths, so the order of tests does not matter.
class TestBackendStorageFunctions : public QObject {
    Q_OBJECT

    std::unique_ptr<BackendClient> m_worker;
    // The signed-in worker's user id, used to build object paths that belong to this worker.
    QString m_workerId;

private slots:
    void initTestCase()
    {
        m_worker = std::make_unique<BackendClient>();
        // Signs in with an address built from "files" and keeps only the user id from the returned
        // session.
        m_workerId = m_worker->signIn(freshEmail(QStringLiteral("files"))).user->id();
    }

    void uploadThenReadThePublicAddress()
    {
        auto bucket = (*m_worker)->storage().from(QStringLiteral("uploads"));
        const QString path = QStringLiteral("cv/") + m_workerId + QStringLiteral(".pdf");
        const QByteArray first = "%PDF-1.4 first version";
        // Upload with upsert true returns the key as bucket plus path, for example
        // "uploads/cv/<id>.pdf".
        const QString key = waitForTask(bucket.upload(path, first, QStringLiteral("application/pdf"), true));
        QCOMPARE(key, QStringLiteral("uploads/") + path);

        const QUrl address = bucket.getPublicUrl(path);
        // The public address has the form /storage/v1/object/public/<bucket>/<path>.
        QCOMPARE(address.path(), QStringLiteral("/storage/v1/object/public/uploads/") + path);
        // Fetched with a plain HTTP request outside the client, so the object must be readable
        // through its public address alone.
        HttpResponse read = rawRequest("GET", address);
        QCOMPARE(read.status, 200);
        QCOMPARE(read.body, first);
        QVERIFY(read.header("Content-Type").startsWith("application/pdf"));

        // Without upsert an existing object is refused; with it, it is replaced.
        try {
            // The same path with upsert false must throw StorageException. The status code comes
            // as the text "409", not a number.
            waitForTask(bucket.upload(path, "other", QStringLiteral("application/pdf"), false));
            // Reached only if the upload above did not throw.
            QFAIL("an existing object was overwritten without upsert");
        } catch (const StorageException& e) {
            QCOMPARE(e.statusCode(), QStringLiteral("409"));
        }
        const QByteArray second = "%PDF-1.4 second version";
        waitForTask(bucket.upload(path, second, QStringLiteral("application/pdf"), true));
        read = rawRequest("GET", address);
        QCOMPARE(read.body, second);
    }

    void removeDeletesOnlyTheCallersObjects()
    {
        BackendClient other;
        const QString otherId = other.signIn(freshEmail(QStringLiteral("files-other"))).user->id();
        auto mine = (*m_worker)->storage().from(QStringLiteral("uploads"));
        auto theirs = other->storage().from(QStringLiteral("uploads"));
        // These paths start with the owner's user id, unlike the "cv/" path used above.
        const QString myPath = m_workerId + QStringLiteral("/remove-me.pdf");
        const QString theirPath = otherId + QStringLiteral("/keep-me.pdf");
        waitForTask(mine.upload(myPath, "mine", QStringLiteral("application/pdf"), true));
        waitForTask(theirs.upload(theirPath, "theirs", QStringLiteral("application/pdf"), true));

        // Someone else's object and a missing one are left out; the caller's own goes.
        const QStringList paths{theirPath, myPath, m_workerId + QStringLiteral("/never-there.pdf")};
        // The list mixes the other user's object, the caller's own object and a path never
        // uploaded. Only the caller's own object comes back in the returned array.
        const QJsonArray removed = waitForTask(mine.remove(paths));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().toObject().value("name").toString(), myPath);
        // Dividing by 100 accepts any 4xx once the object is gone. For example, 400 and 404 both
        // give 4.
        QCOMPARE(rawRequest("GET", mine.getPublicUrl(myPath)).status / 100, 4);
        // The other user's object is still there with its original bytes.
        QCOMPARE(rawRequest("GET", theirs.getPublicUrl(theirPath)).body, QByteArray("theirs"));
    }

    void publicAddressOfAMissingObjectIsNotFound()
    {
        // A fresh UUID in the path names an object that was never uploaded.
        const QUrl address
            = (*m_worker)
                  ->storage()
                  .from(QStringLiteral("uploads"))
                  .getPublicUrl(QStringLiteral("cv/") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                + QStringLiteral(".pdf"));
        const HttpResponse read = rawRequest("GET", address);
        QCOMPARE(read.status / 100, 4);
    }

    void functionSuccessAndErrorDetails()
    {
        BackendClient company;
        company.signIn(demo::companyDardania.email);
        // The search is empty, savedOnly is false and the filters are empty. The reply must be 200
        // with an "items" array.
        const FunctionResponse talent
            = waitForTask(company->functions().invoke(QStringLiteral("company-talent-workers"),
                                                      QJsonObject{{QStringLiteral("search"), QString()},
                                                                  {QStringLiteral("savedOnly"), false},
                                                                  {QStringLiteral("filters"), QJsonObject()}}));
        QCOMPARE(talent.status, 200);
        QVERIFY(talent.data.toObject().value(QStringLiteral("items")).isArray());

        try {
            // A random application id matches no application, so the call must throw
            // FunctionException rather than answer.
            waitForTask(company->functions().invoke(
                QStringLiteral("company-applicant-detail"),
                QJsonObject{{QStringLiteral("applicationId"), QUuid::createUuid().toString(QUuid::WithoutBraces)}}));
            QFAIL("an unknown application was answered");
        } catch (const FunctionException& e) {
            QCOMPARE(e.status() / 100, 4);
            // The error is not flagged as a relay error. Its details must parse as a JSON object,
            // and its error text must not be empty.
            QVERIFY(!e.relayError());
            QVERIFY(e.details().isObject());
            QVERIFY(!e.errorText().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestBackendStorageFunctions)
#include "tst_backend_storage_functions.moc"
