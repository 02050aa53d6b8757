/*
 * Checks Jwt signing and verification: a signed token verifies back to its claims, a fixed token
 * verifies against its secret, and each kind of bad token maps to its Jwt::Failure. verify takes
 * the current time as an argument, so every time rule here is judged against a chosen number
 * rather than the clock, and it returns either the claims object or a Jwt::Error.
 */
#include "core/jwt.h"

#include <QJsonDocument>
#include <QTest>

using namespace talvine::backend;

class TestJwt : public QObject {
    Q_OBJECT

private slots:
    void signedClaimsVerify()
    {
        const Jwt jwt("0123456789abcdef0123456789abcdef");
        const QJsonObject claims{{"sub", "u1"}, {"role", "authenticated"}, {"exp", 2000}, {"iat", 1000}};
        // 1500 lies between iat 1000 and exp 2000, so no time rule can refuse the token.
        const auto result = jwt.verify(jwt.sign(claims), 1500);
        QVERIFY(std::holds_alternative<QJsonObject>(result));
        // Equality with the input shows verify returns the payload as signed, with nothing added
        // or dropped.
        QCOMPARE(std::get<QJsonObject>(result), claims);
    }

    void knownTokenOfTheBuildSettings()
    {
        // The default anonymous key of the build settings is signed with the default local secret.
        const Jwt jwt("talvine-local-development-jwt-secret-at-least-32-chars");
        const QByteArray anon = "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
                                "eyJpc3MiOiJ0YWx2aW5lLWxvY2FsIiwicm9sZSI6ImFub24iLCJpYXQiOjE3NjcyMjU2MDAsImV4cCI6MjA4Mj"
                                "U4NTYwMH0.RRgcmz-gNsWmvA5yuac4ITy82zIbjempzbJCFJfE7wI";
        // Passing the time explicitly judges the token's exp and iat against a fixed moment, not
        // the clock.
        const auto result = jwt.verify(anon, 1767225600 + 10);
        QVERIFY(std::holds_alternative<QJsonObject>(result));
        QCOMPARE(std::get<QJsonObject>(result).value("role").toString(), QStringLiteral("anon"));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<qint64>("now");
        // Failures are stored as int so the column needs no registered metatype; refusals compares
        // them as int too.
        QTest::addColumn<int>("failure");

        const Jwt jwt("0123456789abcdef0123456789abcdef");
        const Jwt other("another-secret-another-secret-xx");
        // good carries nbf 1000 and exp 2000; the time rows below move now around these two
        // bounds.
        const QByteArray good = jwt.sign({{"sub", "u"}, {"exp", 2000}, {"nbf", 1000}});
        // Same header and signature, payload swapped for a role the signer never gave.
        const auto goodParts = good.split('.');
        // The new payload is base64url without padding, like the other parts, so only the
        // signature check can catch the swap.
        const QByteArray tampered = goodParts[0] + '.'
            + QByteArray(R"({"sub":"u","role":"service_role"})")
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
            + '.' + goodParts[2];
        const QByteArray none = QByteArray(R"({"alg":"none","typ":"JWT"})")
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
            + '.' + good.split('.')[1] + '.';

        QTest::newRow("garbage") << QByteArray("not a token") << qint64(1500) << int(Jwt::Failure::Malformed);
        // Cutting at the last dot drops the signature and leaves header and payload: two parts is
        // malformed, not a bad signature.
        QTest::newRow("two parts") << good.left(good.lastIndexOf('.')) << qint64(1500) << int(Jwt::Failure::Malformed);
        QTest::newRow("payload not json")
            << QByteArray("eyJhbGciOiJIUzI1NiJ9.bm90IGpzb24.x") << qint64(1500) << int(Jwt::Failure::Malformed);
        QTest::newRow("other secret") << other.sign({{"sub", "u"}}) << qint64(1500) << int(Jwt::Failure::BadSignature);
        QTest::newRow("tampered payload") << tampered << qint64(1500) << int(Jwt::Failure::BadSignature);
        // A header naming no algorithm with an empty signature is still refused as a bad
        // signature, so alg cannot switch the check off.
        QTest::newRow("alg none") << none << qint64(1500) << int(Jwt::Failure::BadSignature);
        // exp 2000 still verifies at 2030 (see the last test) but not at 2031, which gives expiry
        // 30 seconds of leeway.
        QTest::newRow("expired beyond leeway") << good << qint64(2031) << int(Jwt::Failure::Expired);
        // 969 is 31 seconds before nbf 1000.
        QTest::newRow("not yet valid") << good << qint64(969) << int(Jwt::Failure::NotYetValid);
        // A non-numeric exp is malformed rather than ignored or treated as expired.
        QTest::newRow("exp not a number")
            << jwt.sign({{"exp", "soon"}}) << qint64(1500) << int(Jwt::Failure::Malformed);
    }

    void refusals()
    {
        QFETCH(QByteArray, token);
        QFETCH(qint64, now);
        QFETCH(int, failure);
        // Same secret that signed good, so those rows can fail only on time.
        const Jwt jwt("0123456789abcdef0123456789abcdef");
        const auto result = jwt.verify(token, now);
        QVERIFY(std::holds_alternative<Jwt::Error>(result));
        QCOMPARE(int(std::get<Jwt::Error>(result).failure), failure);
    }

    void leewayAcceptsSlightlyExpired()
    {
        const Jwt jwt("0123456789abcdef0123456789abcdef");
        QVERIFY(std::holds_alternative<QJsonObject>(jwt.verify(jwt.sign({{"exp", 2000}}), 2030)));
    }
};

QTEST_GUILESS_MAIN(TestJwt)
#include "tst_jwt.moc"
