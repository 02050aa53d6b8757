/*
 * Checks a redirect policy built from one site address: which redirect targets it accepts, that
 * refused ones resolve back to that site address, and how its static helpers add query items and
 * error details to a target.
 */
#include "auth/redirect_policy.h"

#include <QTest>

using namespace talvine::backend;

class TestRedirectPolicy : public QObject {
    Q_OBJECT

private slots:
    // Accepted rows cover the app scheme, loopback hosts on any port and the exact site origin.
    // Refused rows cover another port on the site's host, hosts that only begin with a loopback
    // address or carry one as user info, and non-HTTP or relative targets.
    void allowedAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("app scheme") << "talvine://auth" << true;
        QTest::newRow("app recovery address") << "talvine://auth/password-recovery" << true;
        QTest::newRow("loopback v4 any port") << "http://127.0.0.1:43111/callback" << true;
        QTest::newRow("loopback v6") << "http://[::1]:8080/cb" << true;
        QTest::newRow("localhost") << "http://localhost:3000/" << true;
        QTest::newRow("the site itself") << "http://backend.test:54321/welcome" << true;
        QTest::newRow("the site's host on another port") << "http://backend.test:9999/" << false;
        QTest::newRow("foreign host") << "https://evil.example/steal" << false;
        QTest::newRow("loopback lookalike") << "http://127.0.0.1.evil.example/" << false;
        QTest::newRow("user info trick") << "http://127.0.0.1@evil.example/" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "/auth" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
    }

    void allowedAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        const RedirectPolicy policy(QStringLiteral("http://backend.test:54321"));
        QCOMPARE(policy.isAllowed(address), allowed);
        // resolve hands back an accepted target unchanged and replaces a refused one with the site
        // address, so the single allowed column checks both methods.
        QCOMPARE(policy.resolve(address), allowed ? address : QStringLiteral("http://backend.test:54321"));
    }

    void queryItemsAreEncodedAndKept()
    {
        const QString url = RedirectPolicy::withQuery(QStringLiteral("talvine://auth?keep=1"),
                                                      {{QStringLiteral("code"), QStringLiteral("a&b=c+d e")}});
        // The existing keep=1 item stays first, and the reserved characters in the added value are
        // percent-encoded, with the space as %20 rather than a plus.
        QCOMPARE(url, QStringLiteral("talvine://auth?keep=1&code=a%26b%3Dc%2Bd%20e"));
    }

    void errorGoesToQueryAndFragment()
    {
        const QString url = RedirectPolicy::withError(QStringLiteral("talvine://auth"), QStringLiteral("access_denied"),
                                                      QStringLiteral("otp_expired"), QStringLiteral("Link expired"));
        const QUrl parsed(url);
        // error_code is read from the query, while error and the fully decoded description come
        // from the fragment, which must also carry an sb item.
        QCOMPARE(QUrlQuery(parsed.query()).queryItemValue("error_code"), QStringLiteral("otp_expired"));
        QUrlQuery fragment(parsed.fragment());
        QCOMPARE(fragment.queryItemValue("error"), QStringLiteral("access_denied"));
        QCOMPARE(fragment.queryItemValue("error_description", QUrl::FullyDecoded), QStringLiteral("Link expired"));
        QVERIFY(fragment.hasQueryItem("sb"));
    }
};

QTEST_GUILESS_MAIN(TestRedirectPolicy)
#include "tst_redirect_policy.moc"
