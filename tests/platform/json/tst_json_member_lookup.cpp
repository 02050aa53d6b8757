/*
 * Checks lookUpMembers, which fills one value for each requested Latin-1 key from a QJsonObject,
 * against QJsonObject::value key by key. It runs on both stored forms that storedForms makes from
 * each object, so each way Qt holds the texts is covered. A second test uses the std::array form,
 * which returns its values.
 */
#include "json/json_member_lookup.h"

#include "json_stored_forms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using talvine::json::lookUpMembers;

class TestJsonMemberLookup : public QObject {
  Q_OBJECT

 private slots:
  // Every key is looked up as QJsonObject::value would, whatever the order of the keys asked
  // for and however Qt stored the object's keys.
  void matchesValue_data() {
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QStringList>("keys");
    const QByteArray row = R"({"id":"j1","company_id":7,"lat":" 40.99 ","lng":29.02,
        "remote":null,"tags":["a"],"meta":{"x":1},"open":true,"title":"Welder"})";
    QTest::newRow("in key order") << row << QStringList{"company_id", "id", "lat", "title"};
    QTest::newRow("in any order") << row << QStringList{"title", "lat", "id", "company_id"};
    // The missing keys include the empty key, a different case ("Title"), a prefix of a real key
    // ("la") and a real key with extra letters ("lngx").
    QTest::newRow("missing keys")
        << row << QStringList{"a", "latitude", "zzz", "", "Title", "la", "lngx"};
    QTest::newRow("a key asked twice") << row << QStringList{"lat", "lat", "id"};
    QTest::newRow("every kind of value")
        << row << QStringList{"remote", "tags", "meta", "open", "lng"};
    QTest::newRow("empty object") << QByteArray("{}") << QStringList{"id"};
    QTest::newRow("nothing asked") << row << QStringList{};
    // Only ASCII keys are asked for among non-ASCII ones; "Zo" is a prefix of "Zoë" and must not
    // match it.
    QTest::newRow("non-ASCII keys around")
        << QByteArray(R"({"Zoë":1,"city":"İzmir","şehir":2,"日本":3,"z":4})")
        << QStringList{"z", "city", "Zo", "zz"};
  }

  void matchesValue() {
    QFETCH(QByteArray, object);
    QFETCH(QStringList, keys);
    // These arrays own the bytes that the views below point into, so they must outlive the views.
    QList<QByteArray> latin1;
    for (const QString& key : keys) {
      latin1.append(key.toLatin1());
    }
    QList<QLatin1StringView> views;
    for (const QByteArray& key : latin1) {
      views.append(QLatin1StringView(key));
    }
    for (const QJsonObject& source : talvine::testing::storedForms(object)) {
      // One slot per key, each starting Undefined, which is what value gives for a missing key.
      QList<QJsonValue> values(views.size(), QJsonValue(QJsonValue::Undefined));
      lookUpMembers(source, views.constData(), values.data(), views.size());
      for (qsizetype i = 0; i < views.size(); ++i) {
        QCOMPARE(values[i], source.value(views[i]));
        // The type is compared on its own as a second check beside the value comparison.
        QCOMPARE(values[i].type(), source.value(views[i]).type());
      }
    }
  }

  void fixedSetOfKeys() {
    const QJsonObject row{{"status", "open"}, {"lat", 1.5}};
    const auto values = lookUpMembers(
        row, std::array{QLatin1StringView("status"), QLatin1StringView("missing"),
                        QLatin1StringView("lat")});
    // Results come back in the order the keys were given, and the missing key gives Undefined.
    QCOMPARE(values[0].toString(), QStringLiteral("open"));
    QVERIFY(values[1].isUndefined());
    QCOMPARE(values[2].toDouble(), 1.5);
  }
};

QTEST_GUILESS_MAIN(TestJsonMemberLookup)
#include "tst_json_member_lookup.moc"
