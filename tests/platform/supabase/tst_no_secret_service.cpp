// A desktop session bus with no secret service on it (and nothing it could start): the browser
// sign-in still completes, with the session kept in memory and one warning saying so; a later
// start finds nobody signed in.
#include "local_backend.h"
#include "log_capture.h"
#include "private_session_bus.h"

#include "supabase/keychain_secret_store.h"

#include <QtTest>

using namespace talvine::supabase;
using namespace talvine::testing;

class TestNoSecretService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
        m_bus.becomeSessionBus();
    }

    void signInKeepsTheSessionInMemory()
    {
        const QString service = QStringLiteral("talvine-test-no-service");
        LogCapture log;
        {
            BackendClient c(std::make_shared<KeychainSecretStore>(service));
            const Session session = c.signIn(demo::workerMira.email);
            QCOMPARE(session.user->email(), demo::workerMira.email);
            QCOMPARE(c->auth().currentSession()->accessToken, session.accessToken);
            QVERIFY(c->auth().sessionInMemoryOnly());
        }
        qsizetype warnings = 0;
        for (const LoggedMessage& message : log.messages())
            if (message.category == QLatin1String("talvine.net") && message.type == QtWarningMsg
                && message.text.contains(QLatin1String("No secret store answered")))
                ++warnings;
        QCOMPARE(warnings, 1);

        BackendClient next(std::make_shared<KeychainSecretStore>(service));
        QVERIFY(!next->auth().currentSession());
    }

private:
    PrivateSessionBus m_bus;
};

QTEST_GUILESS_MAIN(TestNoSecretService)
#include "tst_no_secret_service.moc"
