/*
 * Checks how app locations are built. conversationLocation puts the conversation id in the path
 * "/chat/<id>" and the name, avatar URL and updated time in the query. The test parses the result
 * back with router::parseLocation and expects the same values, so any character that could end or
 * split a query value must be encoded. Optional values that are empty are left out of the query.
 * buildAppLocation joins path segments and percent-encodes each one.
 */
#include "core/routes/app_location.h"

#include "router/router_state.h"

#include <QTest>

using namespace talvine;

class TestAppLocation : public QObject {
    Q_OBJECT
private slots:
    void conversationRoundTrips_data();
    void conversationRoundTrips();
    void optionalValuesAreLeftOut();
    void segmentsAreEncoded();
};

void TestAppLocation::conversationRoundTrips_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("avatarUrl");
    QTest::addColumn<QString>("updatedAt");
    // The baseline row has empty optional values, which the round trip gives back as empty query
    // values.
    QTest::newRow("plain") << "7b0c"
                           << "Ann"
                           << ""
                           << "";
    // "&" would start a new query pair and "#" would start a fragment. The avatar URL carries its
    // own "?" and "&", which must stay inside the one value.
    QTest::newRow("ampersand and hash") << "42"
                                        << "Smith & Sons #1"
                                        << "https://x.test/a.png?size=64&v=1"
                                        << "";
    // "+" must not come back as a space, and the double space must survive unchanged.
    QTest::newRow("plus and spaces") << "42"
                                     << "C++  Guild + Co"
                                     << ""
                                     << "2024-05-01T10:00:00+00:00";
    // The non-ASCII name has to survive percent-encoding as UTF-8 and decode back to the same
    // text.
    QTest::newRow("non-ASCII") << "42"
                               << "Şirket Çalışanı 東京"
                               << ""
                               << "";
    // "=" inside a value and an already encoded-looking "%20" must both come back literally, not
    // decoded a second time.
    QTest::newRow("equals and percent") << "42"
                                        << "a=b%20c"
                                        << ""
                                        << "";
}

void TestAppLocation::conversationRoundTrips()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, avatarUrl);
    QFETCH(QString, updatedAt);
    // The round trip goes through the router's own parser, so building and parsing must agree on
    // the encoding.
    const router::ParsedLocation parsed = router::parseLocation(conversationLocation(id, name, avatarUrl, updatedAt));
    QCOMPARE(parsed.path, QStringLiteral("/chat/") + id);
    QCOMPARE(parsed.query.value(QStringLiteral("name")), name);
    QCOMPARE(parsed.query.value(QStringLiteral("avatarUrl")), avatarUrl);
    QCOMPARE(parsed.query.value(QStringLiteral("updatedAt")), updatedAt);
}

void TestAppLocation::optionalValuesAreLeftOut()
{
    // An empty avatar URL and an empty updated time add no pair at all, so the query holds only
    // the name.
    QCOMPARE(conversationLocation(QStringLiteral("9"), QStringLiteral("Chat")), QStringLiteral("/chat/9?name=Chat"));
    // A space is written as %20, not "+". The missing avatar is skipped while updatedAt is still
    // added after the name, joined by "&".
    QCOMPARE(conversationLocation(QStringLiteral("9"), QStringLiteral("A B"), {}, QStringLiteral("t")),
             QStringLiteral("/chat/9?name=A%20B&updatedAt=t"));
}

void TestAppLocation::segmentsAreEncoded()
{
    // Each segment is encoded on its own, so a "/" or "?" inside one stays in that segment. For
    // example, "a/b?c" becomes "a%2Fb%3Fc".
    QCOMPARE(buildAppLocation({QStringLiteral("company"), QStringLiteral("workers"), QStringLiteral("a/b?c")}),
             QStringLiteral("/company/workers/a%2Fb%3Fc"));
    // An empty segment list gives the root "/", not an empty string.
    QCOMPARE(buildAppLocation({}), QStringLiteral("/"));
}

QTEST_GUILESS_MAIN(TestAppLocation)
#include "tst_app_location.moc"
