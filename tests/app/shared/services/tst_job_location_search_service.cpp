// The geocoder search against a stand-in geocoder on 127.0.0.1: the exact request, failures,
// the handling of odd replies and the spacing of requests on a hand-moved clock.
#include "shared/services/job_location_search_service.h"
#include "shared/services/location_search_exception.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QUrlQuery>
#include <QtTest>

#include "clock/manual_clock.h"
#include "wait_for_task.h"

using namespace talvine;

namespace {

// One request as the local server saw it: its path, the raw encoded query for checking how
// characters were escaped, the parsed items, and the headers in the order received.
struct RecordedRequest {
    QString path;
    QString encodedQuery;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;

    // Names compare without case, as HTTP header names do; the first match wins and a missing
    // header gives an empty array.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                return value;
            }
        }
        return {};
    }
};

// A complete row with string coordinates, a display name and an address object. init wraps it in a
// list as the default reply, and dropsIncompleteRowsKeepingOrder puts it after the bad rows.
const QByteArray kCompletePlace =
    R"({"lat":"41.0082","lon":"28.9784","display_name":"Fatih, Istanbul, Turkiye",
        "address":{"town":"Fatih","country":"Turkiye"}})";

}  // namespace

class TestJobLocationSearchService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void sendsTheExactRequest_data();
    void sendsTheExactRequest();
    void shortQueriesSendNothing_data();
    void shortQueriesSendNothing();
    void nonSuccessStatusFails_data();
    void nonSuccessStatusFails();
    void repliesThatAreNotListsGiveNothing_data();
    void repliesThatAreNotListsGiveNothing();
    void dropsIncompleteRowsKeepingOrder();
    void keepsAtMostSix();
    void invalidJsonFails();
    void networkErrorFails();
    void requestsStartAtLeastASecondApart_data();
    void requestsStartAtLeastASecondApart();
    void theLatestWaitingQueryWins_data();
    void theLatestWaitingQueryWins();

private:
    QList<JobLocationSelection> search(const QString& query);
    QString searchFailure(const QString& query);
    QString geocoderAddress() const;
    QStringList sentQueries() const;
    // Answers every query with one place named after it.
    void echoQueries();

    // One server serves the whole test case; the fields below shape each reply and are reset in
    // init before every test.
    QHttpServer server_;
    quint16 port_ = 0;
    // Every request that reached the route, in arrival order; tests count it to show whether a
    // query was sent at all.
    QList<RecordedRequest> requests_;
    QHttpServerResponder::StatusCode status_ = QHttpServerResponder::StatusCode::Ok;
    QByteArray body_;
    // When set, the reply ignores body_ and names one place after the query, so each answer shows
    // which query was sent.
    bool echo_ = false;
    std::unique_ptr<ManualClock> clock_;
    std::unique_ptr<JobLocationSearchService> service_;
};

// moc cannot read raw string literals, so the slot bodies stay out of its sight.
#ifndef Q_MOC_RUN

void TestJobLocationSearchService::initTestCase()
{
    // The request is recorded before the reply is built, so requests answered with an error status
    // are counted too.
    server_.route("/geocoder/search", [this](const QHttpServerRequest& request) {
        requests_.append({request.url().path(), request.url().query(QUrl::FullyEncoded), QUrlQuery(request.url()),
                          request.headers()});
        if (echo_) {
            const QString q = requests_.last().query.queryItemValue("q", QUrl::FullyDecoded);
            // Coordinates go as strings, like those in kCompletePlace; the decoded query becomes
            // the display name.
            const QJsonArray places{QJsonObject{{"lat", "1"}, {"lon", "2"}, {"display_name", q}}};
            return QHttpServerResponse("application/json", QJsonDocument(places).toJson(), status_);
        }
        return QHttpServerResponse("application/json", body_, status_);
    });
    // Port 0 asks the system for any free port; listen answers 0 on failure.
    port_ = server_.listen(QHostAddress::LocalHost, 0);
    QVERIFY(port_ != 0);
}

// Each test starts from an OK status, the one-place reply and no echo. It also gets a new clock
// and a new service, built after the clock, so no pause from an earlier test's request carries
// over.
void TestJobLocationSearchService::init()
{
    requests_.clear();
    status_ = QHttpServerResponder::StatusCode::Ok;
    body_ = "[" + kCompletePlace + "]";
    echo_ = false;
    service_.reset();
    clock_.reset();
    clock_ = std::make_unique<ManualClock>();
    service_ = std::make_unique<JobLocationSearchService>(QUrl(geocoderAddress()));
}

void TestJobLocationSearchService::echoQueries()
{
    echo_ = true;
}

// Sorted, so tests compare the set of sent queries regardless of the order they arrived in.
QStringList TestJobLocationSearchService::sentQueries() const
{
    QStringList queries;
    for (const RecordedRequest& request : requests_) {
        queries.append(request.query.queryItemValue("q", QUrl::FullyDecoded));
    }
    queries.sort();
    return queries;
}

namespace {

QStringList namesOf(const QList<JobLocationSelection>& places)
{
    QStringList names;
    for (const JobLocationSelection& place : places) {
        names.append(place.displayName);
    }
    return names;
}

}  // namespace

// The base path ends at /geocoder; sendsTheExactRequest shows the service adds /search to it.
QString TestJobLocationSearchService::geocoderAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1/geocoder").arg(port_);
}

QList<JobLocationSelection> TestJobLocationSearchService::search(const QString& query)
{
    return testing::waitForTask(service_->search(query));
}

// Gives the message of a LocationSearchException, or the marker when the search succeeds; any
// other exception passes on to the test.
QString TestJobLocationSearchService::searchFailure(const QString& query)
{
    try {
        search(query);
    } catch (const LocationSearchException& error) {
        return error.message();
    }
    return QStringLiteral("<no failure>");
}

void TestJobLocationSearchService::sendsTheExactRequest_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("sent");
    QTest::newRow("three letters") << "abc"
                                   << "abc";
    // Surrounding spaces and a trailing newline are trimmed before sending, and the non-ASCII
    // letters are sent as they are.
    QTest::newRow("trimmed") << QString::fromUtf8("  Kad\xc4\xb1k\xc3\xb6y, \xc4\xb0stanbul \n")
                             << QString::fromUtf8("Kad\xc4\xb1k\xc3\xb6y, \xc4\xb0stanbul");
    // Characters that delimit a query must arrive as plain text inside q, not split it into extra
    // items or cut it off.
    QTest::newRow("delimiters stay text") << "a+b & c=d #1 50%"
                                          << "a+b & c=d #1 50%";
}

void TestJobLocationSearchService::sendsTheExactRequest()
{
    QFETCH(QString, query);
    QFETCH(QString, sent);
    const QList<JobLocationSelection> places = search(query);
    QCOMPARE(places.size(), 1);
    QCOMPARE(requests_.size(), 1);
    const RecordedRequest& request = requests_.first();
    QCOMPARE(request.path, QStringLiteral("/geocoder/search"));
    const QList<QPair<QString, QString>> items = request.query.queryItems(QUrl::FullyDecoded);
    // Exactly four items in a fixed order: the query, the jsonv2 format, address details on, and a
    // limit of six.
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0], qMakePair(QStringLiteral("q"), sent));
    QCOMPARE(items[1], qMakePair(QStringLiteral("format"), QStringLiteral("jsonv2")));
    QCOMPARE(items[2], qMakePair(QStringLiteral("addressdetails"), QStringLiteral("1")));
    QCOMPARE(items[3], qMakePair(QStringLiteral("limit"), QStringLiteral("6")));
    // Neither spaces nor the literal plus may appear as '+' on the wire, since a form decoder
    // would read '+' as a space.
    QVERIFY2(!request.encodedQuery.contains(QLatin1Char('+')), qPrintable(request.encodedQuery));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    QCOMPARE(request.header("User-Agent"), QByteArray("TalvineMobile/1.0"));
}

void TestJobLocationSearchService::shortQueriesSendNothing_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("empty") << "";
    // Trimming comes first, so "   ab" and " ab  " are both two letters and too short, while "abc"
    // in the first test is sent. A too-short query answers an empty list with no request.
    QTest::newRow("three spaces and ab") << "   ab";
    QTest::newRow("two letters and spaces") << " ab  ";
    QTest::newRow("one letter") << "a";
}

void TestJobLocationSearchService::shortQueriesSendNothing()
{
    QFETCH(QString, query);
    QVERIFY(search(query).isEmpty());
    QVERIFY(requests_.isEmpty());
}

void TestJobLocationSearchService::nonSuccessStatusFails_data()
{
    QTest::addColumn<QHttpServerResponder::StatusCode>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("429") << QHttpServerResponder::StatusCode::TooManyRequests << "Location search failed (429)";
    QTest::newRow("500") << QHttpServerResponder::StatusCode::InternalServerError << "Location search failed (500)";
    QTest::newRow("404") << QHttpServerResponder::StatusCode::NotFound << "Location search failed (404)";
}

// Any status outside success fails with the status number in the message, after a single request
// and no retry.
void TestJobLocationSearchService::nonSuccessStatusFails()
{
    QFETCH(QHttpServerResponder::StatusCode, status);
    QFETCH(QString, message);
    status_ = status;
    QCOMPARE(searchFailure("Izmir"), message);
    QCOMPARE(requests_.size(), 1);
}

void TestJobLocationSearchService::repliesThatAreNotListsGiveNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("object") << QByteArray(R"({"error":"Unable to geocode"})");
    QTest::newRow("number") << QByteArray("42");
    QTest::newRow("text") << QByteArray(R"("results")");
    QTest::newRow("null") << QByteArray("null");
}

// A reply that parses as JSON but is not a list is no failure: it gives an empty result, still
// after one request.
void TestJobLocationSearchService::repliesThatAreNotListsGiveNothing()
{
    QFETCH(QByteArray, body);
    body_ = body;
    QVERIFY(search("Izmir").isEmpty());
    QCOMPARE(requests_.size(), 1);
}

void TestJobLocationSearchService::dropsIncompleteRowsKeepingOrder()
{
    // Of the five rows, three are dropped: the one without a display name, the bare string and the
    // one whose lat is not a number. The first and last rows remain, in their order.
    body_ = R"([
    {"lat":"38.4","lon":"27.1","display_name":"Konak, Izmir, Turkiye"},
    {"lat":"1","lon":"2","address":{"city":"Nowhere"}},
    "not a place",
    {"lat":"x","lon":"2","display_name":"Bad lat"},
  )" + kCompletePlace
        + "]";
    const QList<JobLocationSelection> places = search("Izmir");
    QCOMPARE(places.size(), 2);
    QCOMPARE(places[0].displayName, QStringLiteral("Konak, Izmir, Turkiye"));
    // The label keeps the first and last parts of the display name even for a row with no address
    // object.
    QCOMPARE(places[0].locationLabel, QStringLiteral("Konak, Turkiye"));
    QCOMPARE(places[0].lat, 38.4);
    QCOMPARE(places[0].lng, 27.1);
    QCOMPARE(places[1].address, QStringLiteral("Fatih, Istanbul, Turkiye"));
    QCOMPARE(places[1].locationLabel, QStringLiteral("Fatih, Turkiye"));
}

void TestJobLocationSearchService::keepsAtMostSix()
{
    QJsonArray rows;
    for (int i = 0; i < 8; ++i) {
        // Coordinates are JSON numbers here rather than strings, and are still accepted.
        rows.append(QJsonObject{{"lat", i}, {"lon", i}, {"display_name", QString("Place %1").arg(i)}});
    }
    body_ = QJsonDocument(rows).toJson();
    const QList<JobLocationSelection> places = search("Place");
    // Eight rows come back but only the first six are kept, so the last kept is index 5.
    QCOMPARE(places.size(), 6);
    QCOMPARE(places.last().displayName, QStringLiteral("Place 5"));
}

// Unlike a valid reply that is not a list, a body that is not JSON at all is a failure.
void TestJobLocationSearchService::invalidJsonFails()
{
    body_ = "<html>busy</html>";
    QVERIFY(searchFailure("Izmir") != QStringLiteral("<no failure>"));
}

void TestJobLocationSearchService::networkErrorFails()
{
    // A port that nothing listens on: take one, then free it.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    // Only this test's service points at the closed port; init builds a fresh one for the next
    // test.
    service_ = std::make_unique<JobLocationSearchService>(
        QUrl(QStringLiteral("http://127.0.0.1:%1/geocoder").arg(closedPort)));
    const QString failure = searchFailure("Izmir");
    QVERIFY(failure != QStringLiteral("<no failure>"));
    // A connection failure has no status, so its message must not take the status form used for
    // error replies.
    QVERIFY(!failure.startsWith(QStringLiteral("Location search failed (")));
}

void TestJobLocationSearchService::requestsStartAtLeastASecondApart_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("waitMs");
    // gapMs is how long after the first request Ankara is asked. waitMs is what remains of the
    // one-second pause, 1000 minus gapMs, or 0 once a full second has passed.
    QTest::newRow("right after") << 0 << 1000;
    QTest::newRow("400 ms after") << 400 << 600;
    QTest::newRow("999 ms after") << 999 << 1;
    QTest::newRow("a second after") << 1000 << 0;
    QTest::newRow("much later") << 2500 << 0;
}

void TestJobLocationSearchService::requestsStartAtLeastASecondApart()
{
    QFETCH(int, gapMs);
    QFETCH(int, waitMs);
    echoQueries();
    // The first request goes out at once and starts the pause.
    QCOMPARE(namesOf(search("Izmir")), QStringList{"Izmir"});
    clock_->advance(gapMs);
    QCoro::Task<QList<JobLocationSelection>> second = service_->search("Ankara");
    // Asked a second or more after the first request, Ankara is sent straight away.
    if (waitMs == 0) {
        QCOMPARE(namesOf(testing::waitForTask(std::move(second))), QStringList{"Ankara"});
        QCOMPARE(sentQueries(), (QStringList{"Ankara", "Izmir"}));
        return;
    }
    // A millisecond before its turn it still waits: a newer query takes its place, and it is
    // answered with nothing, never sent.
    clock_->advance(waitMs - 1);
    // With a gap of 400, the clock now stands at 999 ms after Izmir's request, so Antalya takes
    // Ankara's place in the queue.
    QCoro::Task<QList<JobLocationSelection>> third = service_->search("Antalya");
    QVERIFY(testing::waitForTask(std::move(second)).isEmpty());
    // At exactly 1000 ms the waiting query is sent.
    clock_->advance(1);
    QCOMPARE(namesOf(testing::waitForTask(std::move(third))), QStringList{"Antalya"});
    QCOMPARE(sentQueries(), (QStringList{"Antalya", "Izmir"}));
    // The pause runs from the last request on.
    QCoro::Task<QList<JobLocationSelection>> fourth = service_->search("Bursa");
    // Bursa is asked right after Antalya's request, so its pause counts from that request, not
    // from Izmir's. At 999 ms Bodrum replaces it.
    clock_->advance(999);
    QCoro::Task<QList<JobLocationSelection>> fifth = service_->search("Bodrum");
    QVERIFY(testing::waitForTask(std::move(fourth)).isEmpty());
    clock_->advance(1);
    QCOMPARE(namesOf(testing::waitForTask(std::move(fifth))), QStringList{"Bodrum"});
}

void TestJobLocationSearchService::theLatestWaitingQueryWins_data()
{
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QStringList>("sent");
    // latest replaces Ankara in the queue; answer is what it resolves to, and sent lists every
    // query that reached the server before Bursa is added.
    QTest::newRow("a longer query") << "Ankara Cankaya" << QStringList{"Ankara Cankaya"}
                                    << QStringList{"Ankara Cankaya", "Izmir"};
    QTest::newRow("the same query again") << "Ankara" << QStringList{"Ankara"} << QStringList{"Ankara", "Izmir"};
    // A short or blank latest query still displaces Ankara but sends nothing, so the waiting slot
    // simply empties.
    QTest::newRow("a short query") << "An" << QStringList{} << QStringList{"Izmir"};
    QTest::newRow("an emptied field") << "   " << QStringList{} << QStringList{"Izmir"};
}

void TestJobLocationSearchService::theLatestWaitingQueryWins()
{
    QFETCH(QString, latest);
    QFETCH(QStringList, answer);
    QFETCH(QStringList, sent);
    echoQueries();
    // Each call starts its task at once: Izmir is sent, Ankara waits out the pause, and the third
    // call takes Ankara's place.
    QCoro::Task<QList<JobLocationSelection>> first = service_->search("Izmir");
    QCoro::Task<QList<JobLocationSelection>> waiting = service_->search("Ankara");
    QCoro::Task<QList<JobLocationSelection>> newest = service_->search(latest);
    QVERIFY(testing::waitForTask(std::move(waiting)).isEmpty());
    // The request sent before is answered as usual.
    QCOMPARE(namesOf(testing::waitForTask(std::move(first))), QStringList{"Izmir"});
    // One second after Izmir's request the waiting query is due.
    clock_->advance(1000);
    QCOMPARE(namesOf(testing::waitForTask(std::move(newest))), answer);
    // A probe after the next pause shows what was sent.
    clock_->advance(1000);
    // Bursa comes a further second on, so it goes out at once whether or not the latest query used
    // its slot.
    QCOMPARE(namesOf(search("Bursa")), QStringList{"Bursa"});
    sent.append("Bursa");
    sent.sort();
    // In the same-query row Ankara reaches the server once, since the displaced Ankara was never
    // sent.
    QCOMPARE(sentQueries(), sent);
}

#endif

QTEST_GUILESS_MAIN(TestJobLocationSearchService)
#include "tst_job_location_search_service.moc"
