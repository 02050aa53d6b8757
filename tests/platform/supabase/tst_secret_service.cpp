// The session's keeping in the desktop's own secret service, gnome-keyring-daemon on a private
// session bus with an unlocked login keyring, against the local backend: the store's read, write
// and removal; the browser sign-in keeping its verifier, then its session; a refresh writing the
// session again; a second client restoring it, as a returning user's start does; and a sign-out
// taking both keys away.
#include "local_backend.h"
#include "log_capture.h"
#include "private_session_bus.h"
#include "secret_service_daemon.h"
#include "wait_for_task.h"

#include "supabase/keychain_secret_store.h"

#include <QJsonDocument>
#include <QUuid>
#include <QtTest>

using namespace talvine::supabase;
using namespace talvine::testing;

namespace {

const QString kNoStoreWarning = QStringLiteral("No secret store answered");

// The JSON object stored under the key, or an empty object when nothing is.
QJsonObject storedObject(SecretStore& store, const QString& key)
{
    const SecretStore::ReadResult read = waitForTask(store.read(key));
    return read.status == SecretStore::Status::ok ? QJsonDocument::fromJson(read.value.toUtf8()).object()
                                                  : QJsonObject();
}

SecretStore::Status statusOf(SecretStore& store, const QString& key)
{
    return waitForTask(store.read(key)).status;
}

}  // namespace

class TestSecretService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
        m_bus.becomeSessionBus();
        QVERIFY2(m_keyring.start(m_bus), qPrintable(m_keyring.error()));
    }

    // Each case keeps its secrets under a service of its own, as two apps would.
    void init() { m_service = QStringLiteral("talvine-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

    void storeReadsWritesAndRemoves_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("short text") << QStringLiteral("verifier");
        QTest::newRow("a session's size, beyond ASCII")
            << QStringLiteral("{\"user\":\"Çağrı Öztürk\",\"token\":\"%1\"}").arg(QString(3000, QLatin1Char('x')));
    }
    void storeReadsWritesAndRemoves()
    {
        QFETCH(QString, value);
        KeychainSecretStore store(m_service);
        const QString key = QStringLiteral("key");
        QCOMPARE(statusOf(store, key), SecretStore::Status::notFound);

        QCOMPARE(waitForTask(store.write(key, value)), SecretStore::Status::ok);
        SecretStore::ReadResult read = waitForTask(store.read(key));
        QCOMPARE(read.status, SecretStore::Status::ok);
        QCOMPARE(read.value, value);
        // Another store object of the same service (a later start) reads the same; another
        // service does not.
        KeychainSecretStore later(m_service);
        QCOMPARE(waitForTask(later.read(key)).value, value);
        KeychainSecretStore other(m_service + QStringLiteral("-other"));
        QCOMPARE(statusOf(other, key), SecretStore::Status::notFound);

        QCOMPARE(waitForTask(store.write(key, QStringLiteral("replaced"))), SecretStore::Status::ok);
        QCOMPARE(waitForTask(store.read(key)).value, QStringLiteral("replaced"));

        QCOMPARE(waitForTask(store.remove(key)), SecretStore::Status::ok);
        QCOMPARE(statusOf(store, key), SecretStore::Status::notFound);
        // Removing what is not there is no failure.
        QCOMPARE(waitForTask(store.remove(key)), SecretStore::Status::ok);
    }

    void signInKeepsTheVerifierThenTheSession()
    {
        LogCapture log;
        auto store = std::make_shared<KeychainSecretStore>(m_service);
        BackendClient c(store);
        const QString sessionKey = c->options().storageKey;
        const QString verifierKey = sessionKey + QStringLiteral("-code-verifier");

        // Opening the sign-in page keeps the flow's verifier in the keyring.
        waitForTask(c->auth().getOAuthSignInUrl(QStringLiteral("google"), QStringLiteral("talvine://auth")));
        QCOMPARE(statusOf(*store, verifierKey), SecretStore::Status::ok);
        QCOMPARE(statusOf(*store, sessionKey), SecretStore::Status::notFound);

        // The browser comes back with the code: it is exchanged, the verifier goes, the session
        // is kept.
        const Session session = c.signIn(demo::workerArta.email);
        QCOMPARE(session.user->email(), demo::workerArta.email);
        QCOMPARE(statusOf(*store, verifierKey), SecretStore::Status::notFound);
        const QJsonObject stored = storedObject(*store, sessionKey);
        QCOMPARE(stored.value(QStringLiteral("access_token")).toString(), session.accessToken);
        QCOMPARE(stored.value(QStringLiteral("refresh_token")).toString(), session.refreshToken);
        QVERIFY(!c->auth().sessionInMemoryOnly());
        QVERIFY(!log.contains(QStringLiteral("talvine.net"), QtWarningMsg, kNoStoreWarning));
    }

    void aRefreshWritesTheSessionAgain()
    {
        auto store = std::make_shared<KeychainSecretStore>(m_service);
        BackendClient c(store);
        const Session issued = c.signIn(demo::workerBlerim.email);
        const Session refreshed = waitForTask(c->auth().refreshSession());
        QVERIFY(refreshed.refreshToken != issued.refreshToken);
        const QJsonObject stored = storedObject(*store, c->options().storageKey);
        QCOMPARE(stored.value(QStringLiteral("refresh_token")).toString(), refreshed.refreshToken);
    }

    void aSecondClientRestoresTheSession()
    {
        QString userId;
        QString refreshToken;
        {
            BackendClient first(std::make_shared<KeychainSecretStore>(m_service));
            const Session session = first.signIn(demo::workerElif.email);
            userId = session.user->id();
            refreshToken = session.refreshToken;
        }
        // A returning user's start: a new client on a new store object of the same service.
        BackendClient second(std::make_shared<KeychainSecretStore>(m_service));
        QVERIFY(second->auth().currentSession());
        QCOMPARE(second->auth().currentUser()->id(), userId);
        QCOMPARE(second->auth().currentSession()->refreshToken, refreshToken);
        QCOMPARE(second->auth().latestState()->event, AuthChangeEvent::initialSession);
    }

    void signOutRemovesBothKeys()
    {
        auto store = std::make_shared<KeychainSecretStore>(m_service);
        BackendClient c(store);
        c.signIn(demo::workerJonas.email);
        const QString sessionKey = c->options().storageKey;
        const QString verifierKey = sessionKey + QStringLiteral("-code-verifier");
        // A second sign-in page opened before signing out leaves a verifier beside the session.
        waitForTask(c->auth().getOAuthSignInUrl(QStringLiteral("google"), QStringLiteral("talvine://auth")));
        QCOMPARE(statusOf(*store, verifierKey), SecretStore::Status::ok);
        QCOMPARE(statusOf(*store, sessionKey), SecretStore::Status::ok);

        waitForTask(c->auth().signOut());
        QCOMPARE(c->auth().latestState()->event, AuthChangeEvent::signedOut);
        QCOMPARE(statusOf(*store, sessionKey), SecretStore::Status::notFound);
        QCOMPARE(statusOf(*store, verifierKey), SecretStore::Status::notFound);
        // The next start finds nobody signed in.
        BackendClient next(std::make_shared<KeychainSecretStore>(m_service));
        QVERIFY(!next->auth().currentSession());
    }

private:
    PrivateSessionBus m_bus;
    SecretServiceDaemon m_keyring;
    QString m_service;
};

QTEST_GUILESS_MAIN(TestSecretService)
#include "tst_secret_service.moc"
