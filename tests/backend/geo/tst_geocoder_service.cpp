/*
 * Checks geocoding in two ways: ranking straight from the bundled gazetteer's search, and
 * GeocoderService.handle, which answers search requests with Nominatim-shaped JSON. Each
 * data-driven slot has a _data table whose columns the test fetches per row. Every handler test
 * builds a GET for the search path via searchRequest, then reads the status, headers and parsed
 * JSON body. Refusals must carry their status both in the response and as error.code inside the
 * body.
 */
#include "geo/geocoder_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace talvine::backend;

namespace {

using QueryItems = QList<std::pair<QString, QString>>;

// Builds a GET for the path "search" with no leading slash; refusals() overwrites the path
// afterwards to reach other endpoints.
ApiRequest searchRequest(const QueryItems& query)
{
    ApiRequest request;
    request.method = "GET";
    request.path = QStringLiteral("search");
    request.query = query;
    return request;
}

}  // namespace

// Registers the pair list with the meta-type system so QTest can hold it in a data column, as
// refusals_data does.
Q_DECLARE_METATYPE(QueryItems)

class TestGeocoderService : public QObject {
    Q_OBJECT

private slots:
    void searchRanking_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("exact") << "Berlin" << QStringList{"Berlin"};
        // Spellings with no exact hit (pristina, PRISHTINË, Prisht) must still give Prishtina
        // first and alone.
        QTest::newRow("other spelling") << "pristina" << QStringList{"Prishtina"};
        QTest::newRow("accents ignored") << "PRISHTINË" << QStringList{"Prishtina"};
        QTest::newRow("accented name, plain query") << "zurich" << QStringList{"Zurich"};
        QTest::newRow("native name") << "München" << QStringList{"Munich"};
        QTest::newRow("typing a prefix") << "Prisht" << QStringList{"Prishtina"};
        QTest::newRow("city and its country") << "Prishtina, Kosovo" << QStringList{"Prishtina"};
        QTest::newRow("country alone") << "Kosovo" << QStringList{"Kosovo"};
        // Berlin is not in Kosovo, so the country word does not narrow the result as it does for
        // Prishtina above; both places come back, Berlin first.
        QTest::newRow("city of another country") << "Berlin Kosovo" << QStringList{"Berlin", "Kosovo"};
        QTest::newRow("two words") << "new york" << QStringList{"New York"};
        // No match, and an input with no letters, both give an empty list rather than a failure.
        QTest::newRow("nothing") << "Atlantis" << QStringList{};
        QTest::newRow("punctuation only") << ",,," << QStringList{};
    }

    void searchRanking()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        QStringList found;
        // Calls the gazetteer directly with a limit of 6, skipping the handler; QCOMPARE checks
        // the order of the names, not just the set.
        for (const auto& place : Gazetteer::bundled().search(query, 6))
            found << place.name;
        QCOMPARE(found, names);
    }

    void nominatimShape()
    {
        GeocoderService service;
        const auto response = service.handle(
            searchRequest({{"q", "Prizren"}, {"format", "jsonv2"}, {"addressdetails", "1"}, {"limit", "6"}}));
        QCOMPARE(response.status, 200);
        QVERIFY(response.header("content-type").startsWith("application/json"));
        const QJsonArray results = QJsonDocument::fromJson(response.body).array();
        // Prizren yields exactly one place even though the limit allows six.
        QCOMPARE(results.size(), 1);
        const QJsonObject place = results.first().toObject();
        // Nominatim writes coordinates as strings.
        QVERIFY(place.value("lat").isString());
        // QCOMPARE on doubles is a fuzzy compare, so the parsed string need only equal the value
        // to double precision.
        QCOMPARE(place.value("lat").toString().toDouble(), 42.2139);
        QCOMPARE(place.value("lon").toString().toDouble(), 20.7397);
        QVERIFY(place.value("display_name").toString().startsWith(QLatin1String("Prizren, ")));
        QVERIFY(place.contains("category"));
        const QJsonObject address = place.value("address").toObject();
        QCOMPARE(address.value("city").toString(), QStringLiteral("Prizren"));
        QCOMPARE(address.value("country").toString(), QStringLiteral("Kosovo"));
        QCOMPARE(address.value("country_code").toString(), QStringLiteral("xk"));
    }

    void parameters_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("hasAddress");
        QTest::addColumn<QString>("classKey");
        // With format json the kind of place sits under the key class; jsonv2 names the same key
        // category.
        QTest::newRow("json names the class") << "json"
                                              << "1"
                                              << "6" << 2 << true << "class";
        QTest::newRow("no details") << "jsonv2"
                                    << "0"
                                    << "6" << 2 << false << "category";
        QTest::newRow("limit") << "jsonv2"
                               << "1"
                               << "1" << 1 << true << "category";
        // A negative limit is clamped up to one result rather than refused; a non-numeric limit in
        // refusals_data gives 400 instead.
        QTest::newRow("limit below one counts as one") << "jsonv2"
                                                       << "1"
                                                       << "-5" << 1 << true << "category";
    }

    void parameters()
    {
        QFETCH(QString, format);
        QFETCH(QString, details);
        QFETCH(QString, limit);
        QFETCH(int, count);
        QFETCH(bool, hasAddress);
        QFETCH(QString, classKey);
        GeocoderService service;
        const auto response = service.handle(
            searchRequest({{"q", "berlin tirana"}, {"format", format}, {"addressdetails", details}, {"limit", limit}}));
        QCOMPARE(response.status, 200);
        const QJsonArray results = QJsonDocument::fromJson(response.body).array();
        QCOMPARE(results.size(), count);
        // results.first() is reached only after the size check passes, and every row expects at
        // least one result, so the array is never empty here.
        QCOMPARE(results.first().toObject().contains("address"), hasAddress);
        QVERIFY(results.first().toObject().contains(classKey));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<int>("status");
        QTest::newRow("no query") << "search" << QueryItems{{"format", "jsonv2"}} << 400;
        // A query of only spaces is treated like a missing query.
        QTest::newRow("blank query") << "search" << QueryItems{{"q", "  "}} << 400;
        QTest::newRow("other format") << "search" << QueryItems{{"q", "x"}, {"format", "xml"}} << 400;
        QTest::newRow("limit not a number") << "search" << QueryItems{{"q", "x"}, {"limit", "many"}} << 400;
        QTest::newRow("other endpoint") << "reverse" << QueryItems{{"lat", "1"}} << 404;
    }

    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(QueryItems, query);
        QFETCH(int, status);
        GeocoderService service;
        ApiRequest request = searchRequest(query);
        // Replaces the helper's search path so the same request shape can reach an unknown
        // endpoint.
        request.path = path;
        const auto response = service.handle(request);
        QCOMPARE(response.status, status);
        // Every refusal also carries its status in the JSON body as error.code.
        QCOMPARE(QJsonDocument::fromJson(response.body).object().value("error").toObject().value("code").toInt(),
                 status);
    }
};

// Creates a QCoreApplication, with no GUI, before running the slots.
QTEST_GUILESS_MAIN(TestGeocoderService)
#include "tst_geocoder_service.moc"
