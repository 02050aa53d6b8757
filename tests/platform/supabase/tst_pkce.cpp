/*
 * Checks the PKCE helpers. A known verifier must give the expected challenge. Fifty generated
 * verifiers must be distinct 112-character lowercase hex strings, and each of their challenges
 * must be unpadded URL-safe base64.
 */
#include "supabase/pkce.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using talvine::supabase::Pkce;

class TestPkce : public QObject {
    Q_OBJECT
private slots:
    void challengeMatchesRfc7636Vector()
    {
        // RFC 7636, Appendix B.
        QCOMPARE(Pkce::challenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
                 QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    }

    void verifierIsLongLowercaseHexAndFresh()
    {
        QSet<QString> seen;
        const QRegularExpression hex(QStringLiteral("^[0-9a-f]{112}$"));
        for (int i = 0; i < 50; ++i) {
            const QString v = Pkce::generateVerifier();
            QVERIFY2(hex.match(v).hasMatch(), qPrintable(v));
            seen.insert(v);
            const QString c = Pkce::challenge(v);
            // 43 characters is the unpadded base64url length of a 32-byte digest: 256 bits divided
            // into 6-bit characters, rounded up, gives 43.
            QCOMPARE(c.size(), 43);
            QVERIFY(!c.contains(QLatin1Char('=')) && !c.contains(QLatin1Char('+')) && !c.contains(QLatin1Char('/')));
        }
        QCOMPARE(seen.size(), 50);
    }
};

QTEST_GUILESS_MAIN(TestPkce)
#include "tst_pkce.moc"
