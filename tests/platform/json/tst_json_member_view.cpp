/*
 * Checks viewMembers, which fills one JsonMemberView for each requested Latin-1 key, against
 * QJsonObject::value. Each view's kind, number, text and rebuilt value must match the value. Every
 * object is tried in both stored forms that storedForms makes, so texts held as UTF-8 and as
 * UTF-16 are both read. A second test uses the std::array form, which returns its views.
 */
#include "json/json_member_view.h"

#include "json_stored_forms.h"

#include <QJsonArray>
#include <QtTest>

using talvine::json::JsonMemberView;
using talvine::json::viewMembers;

class TestJsonMemberView : public QObject {
  Q_OBJECT

 private slots:
  // Every key is found as QJsonObject::value finds it, whatever the order of the keys asked for
  // and however Qt stored the object's texts; each view reads the member's kind, number and
  // characters as the value does.
  void matchesValue_data() {
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QStringList>("keys");
    // "n" adds a negative number to the kinds of value checked.
    const QByteArray row = R"({"id":"j1","company_id":7,"lat":" 40.99 ","lng":29.02,
        "remote":null,"tags":["a"],"meta":{"x":1},"open":true,"title":"Welder","n":-3})";
    QTest::newRow("in key order") << row << QStringList{"company_id", "id", "lat", "title"};
    QTest::newRow("in any order") << row << QStringList{"title", "lat", "id", "company_id"};
    // The missing keys include the empty key, a different case, a prefix of "lat" and "lng" with
    // extra letters.
    QTest::newRow("missing keys")
        << row << QStringList{"a", "latitude", "zzz", "", "Title", "la", "lngx"};
    QTest::newRow("a key asked twice") << row << QStringList{"lat", "lat", "id"};
    QTest::newRow("every kind of value")
        << row << QStringList{"remote", "tags", "meta", "open", "lng", "n"};
    QTest::newRow("empty object") << QByteArray("{}") << QStringList{"id"};
    QTest::newRow("nothing asked") << row << QStringList{};
    // The values are non-ASCII too, so text must read "İzmir" and "çay" the same way whether they
    // are stored as UTF-8 or as UTF-16.
    QTest::newRow("non-ASCII keys and texts around")
        << QByteArray(R"({"Zoë":1,"city":"İzmir","şehir":2,"日本":3,"z":"çay"})")
        << QStringList{"z", "city", "Zo", "zz"};
  }

  void matchesValue() {
    QFETCH(QByteArray, object);
    QFETCH(QStringList, keys);
    QList<QByteArray> latin1;
    for (const QString& key : keys) {
      latin1.append(key.toLatin1());
    }
    QList<QLatin1StringView> names;
    for (const QByteArray& key : latin1) {
      names.append(QLatin1StringView(key));
    }
    for (const QJsonObject& source : talvine::testing::storedForms(object)) {
      // Default-built views, one per name, which viewMembers overwrites in place.
      QList<JsonMemberView> views(names.size());
      viewMembers(source, names.constData(), views.data(), names.size());
      for (qsizetype i = 0; i < names.size(); ++i) {
        const QJsonValue expected = source.value(names[i]);
        const JsonMemberView& view = views[i];
        QCOMPARE(view.toValue(), expected);
        QCOMPARE(view.type(), expected.type());
        QCOMPARE(view.isString(), expected.isString());
        QCOMPARE(view.isDouble(), expected.isDouble());
        QCOMPARE(view.toDouble(), expected.toDouble());
        // For members that are not strings, QJsonValue::toString gives an empty string, so text
        // must be empty there as well.
        QCOMPARE(view.text().toString(), expected.toString());
      }
    }
  }

  void fixedSetOfKeys() {
    const QJsonObject row{{"status", "open"}, {"lat", 1.5}};
    const auto views = viewMembers(
        row, std::array{QLatin1StringView("status"), QLatin1StringView("missing"),
                        QLatin1StringView("lat")});
    QCOMPARE(views[0].text().toString(), QStringLiteral("open"));
    // A missing key gives a view of type Undefined, which also rebuilds to an undefined value.
    QCOMPARE(views[1].type(), QJsonValue::Undefined);
    QVERIFY(views[1].toValue().isUndefined());
    QCOMPARE(views[2].toDouble(), 1.5);
  }
};

QTEST_GUILESS_MAIN(TestJsonMemberView)
#include "tst_json_member_view.moc"
