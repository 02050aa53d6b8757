/*
 * Checks that JsonObjectBuilder, started from a base QJsonObject, yields the same object as
 * inserting the same members one by one into that base. Each data row pairs a base JSON text with
 * a list of key/value members. The main test replays the members through each set and setText
 * overload and compares the result with insertedOneByOne using compareObjects, which checks
 * equality, key order, serialized text and per-key lookups. The other tests cover numbers, flags
 * and optionals set directly, the built object's independence from its base and its copies, and
 * building more than once.
 */
#include "json/json_object_builder.h"

#include "json_stored_forms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>

using talvine::json::JsonObjectBuilder;

namespace {

// One member to add: a Latin-1 key and the value to set under it. A row's members are applied in
// list order, so a later entry for the same key wins.
struct MemberCase {
  QByteArray key;
  QJsonValue value;
};
using Members = QList<MemberCase>;

// What inserting the members one by one gives.
QJsonObject insertedOneByOne(QJsonObject object, const Members& members) {
  for (const MemberCase& member : members) {
    // QJsonObject::insert replaces an existing key and removes the key when the value is
    // Undefined, which gives the expected results for the replacing and undefined rows.
    object.insert(QLatin1StringView(member.key), member.value);
  }
  return object;
}

void compareObjects(const QJsonObject& built, const QJsonObject& expected) {
  QCOMPARE(built, expected);
  QCOMPARE(built.keys(), expected.keys());
  // Comparing the indented JSON text checks the members as they would be written out, in key order
  // and with their number forms.
  QCOMPARE(QJsonDocument(built).toJson(), QJsonDocument(expected).toJson());
  // Every member is found by key, so the keys are in the order the lookups search in.
  for (const QString& key : expected.keys()) {
    QCOMPARE(built.value(key), expected.value(key));
    QCOMPARE(built.value(key).toVariant(), expected.value(key).toVariant());
    QVERIFY(built.contains(key));
  }
  // A lookup of an absent key must still miss in the built object.
  QVERIFY(!built.contains(QStringLiteral("no such key")));
}

}  // namespace

// Registers the Members list so it can be a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Members)

class TestJsonObjectBuilder : public QObject {
  Q_OBJECT

 private slots:
  void matchesInsertion_data() {
    QTest::addColumn<QByteArray>("base");
    QTest::addColumn<Members>("members");

    // The base holds string, number, null, array, object and bool members; the lat text keeps its
    // surrounding spaces.
    const QByteArray row = R"({"id":"j1","company_id":7,"lat":" 40.99 ","lng":29.02,
        "title":"Welder","remote":null,"tags":["a","b"],"meta":{"x":1},"open":true})";
    QTest::newRow("nothing") << QByteArray("{}") << Members{};
    QTest::newRow("members only")
        << QByteArray("{}")
        << Members{{"b", 2}, {"a", QStringLiteral("one")}, {"c", QJsonValue::Null}};
    QTest::newRow("base only") << row << Members{};
    // The added keys sort before the base keys (aaa), between them (company_name after company_id,
    // l and latitude around lat, longitude after lng) and after them (zzz).
    QTest::newRow("added before, between and after the base keys")
        << row
        << Members{{"aaa", 1}, {"latitude", 40.99}, {"longitude", 29.02}, {"zzz", "end"},
                   {"company_name", QStringLiteral("Acme")}, {"l", true}};
    QTest::newRow("replacing base members")
        << row << Members{{"lat", 40.99}, {"title", QStringLiteral("Joiner")}, {"id", 5}};
    // Later entries win, so type ends as second and lat ends as 2.
    QTest::newRow("a key set twice keeps the last value")
        << row << Members{{"type", "first"}, {"type", "second"}, {"lat", 1}, {"lat", 2}};
    // Undefined removes title, and it changes nothing for the absent key gone.
    QTest::newRow("undefined removes the key")
        << row << Members{{"title", QJsonValue::Undefined}, {"gone", QJsonValue::Undefined}};
    // In code-unit order, A and B come before Z, Z comes before the underscore, and all of them
    // come before a and b.
    QTest::newRow("upper case sorts before lower case")
        << QByteArray(R"({"B":1,"a":2,"b":3})") << Members{{"A", 0}, {"Z", 0}, {"_", 0}};
    QTest::newRow("non-ASCII base keys and texts")
        << QByteArray(R"({"şehir":"İzmir","日本":"東京","😀":"x","name":"Zoë"})")
        << Members{{"city", QStringLiteral("Kadıköy")}, {"zz", QStringLiteral("naïve 😀")},
                   {"a", QStringLiteral("plain")}, {"latin", QStringLiteral("café")}};
    // A null QString and an empty literal both give empty-string values, and s is replaced with a
    // two-space text.
    QTest::newRow("empty and blank texts")
        << QByteArray(R"({"e":"","s":" "})")
        << Members{{"e2", QString()}, {"e3", QStringLiteral("")}, {"s", QStringLiteral("  ")}};
    // i, an integer in the base, is replaced by the real 4.0.
    QTest::newRow("numbers keep integer and real kinds")
        << QByteArray(R"({"i":3,"r":2.5,"big":9007199254740993})")
        << Members{{"i2", qint64(9007199254740993)}, {"r2", 0.1}, {"n", -0.0}, {"i", 4.0}};
    QTest::newRow("nested containers as members")
        << row
        << Members{{"obj", QJsonObject{{"k", "v"}}}, {"arr", QJsonArray{1, "two"}},
                   {"empty_obj", QJsonObject()}, {"empty_arr", QJsonArray()}};
    // The empty key behaves like any other key: the base's value is replaced with 3, and 0 sorts
    // before a.
    QTest::newRow("empty key") << QByteArray(R"({"":1,"a":2})") << Members{{"", 3}, {"0", 4}};
  }

  void matchesInsertion() {
    QFETCH(QByteArray, base);
    QFETCH(Members, members);
    // Every object that storedForms gives for the base text is checked, and each one gets its own
    // expected result.
    for (const QJsonObject& object : talvine::testing::storedForms(base)) {
      // This copy and the text taken before any building are compared at the end, to show that the
      // builder left the base untouched.
      const QJsonObject before = object;
      const QByteArray beforeText = QJsonDocument(object).toJson();
      const QJsonObject expected = insertedOneByOne(object, members);

      // Texts as QJsonValues, as QStrings and as views of UTF-16, UTF-8 and Latin-1 characters.
      enum class Texts { Values, Strings, Utf16Views, Utf8Views, Latin1Views };
      for (Texts texts : {Texts::Values, Texts::Strings, Texts::Utf16Views, Texts::Utf8Views,
                          Texts::Latin1Views}) {
        QList<QString> utf16;  // the characters the views show, alive until the build
        QList<QByteArray> bytes;
        utf16.reserve(members.size());
        bytes.reserve(members.size());
        JsonObjectBuilder builder(object);
        for (const MemberCase& member : members) {
          const QLatin1StringView key(member.key);
          const QString text = member.value.toString();
          // Latin-1 can only hold characters below 0x100. A text with any other character, such as
          // Kadıköy, is set as a QJsonValue in the Latin-1 pass instead.
          const bool latin1 = std::all_of(text.cbegin(), text.cend(),
                                          [](QChar c) { return c.unicode() < 0x100; });
          // Non-string values always go through set with the QJsonValue. toString gives an empty
          // text for them, which is then unused.
          if (!member.value.isString() || texts == Texts::Values ||
              (texts == Texts::Latin1Views && !latin1)) {
            builder.set(key, member.value);
          } else if (texts == Texts::Strings) {
            builder.set(key, text);
          } else if (texts == Texts::Utf16Views) {
            // emplace_back returns the stored copy, so the view points at characters held by the
            // list and not at the loop's local text.
            builder.setText(key, QStringView(utf16.emplace_back(text)));
          } else if (texts == Texts::Utf8Views) {
            builder.setText(key, QUtf8StringView(bytes.emplace_back(text.toUtf8())));
          } else {
            builder.setText(key, QLatin1StringView(bytes.emplace_back(text.toLatin1())));
          }
        }
        // build is called once per pass, after all views have been handed over, while utf16 and
        // bytes still hold their characters.
        compareObjects(builder.build(), expected);
      }
      // The base is left as it was.
      QCOMPARE(object, before);
      QCOMPARE(QJsonDocument(object).toJson(), beforeText);
    }
  }

  // Numbers and flags set directly are stored as insert stores them (an integral number as an
  // integer, which decides how objects compare).
  void numbersAndFlagsMatchInsertion() {
    const QList<double> numbers = {1000.0, 2.5, -0.0, 0.1, 1e300, -7.0, 9007199254740993.0};
    for (const QJsonObject& base : talvine::testing::storedForms(R"({"n":1,"z":"last"})")) {
      for (double number : numbers) {
        QJsonObject expected = base;
        expected.insert(QLatin1StringView("n"), number);
        expected.insert(QLatin1StringView("m"), number);
        expected.insert(QLatin1StringView("flag"), true);
        expected.insert(QLatin1StringView("off"), false);
        expected.insert(QLatin1StringView("none"), QJsonValue::Null);
        // The set calls chain and end in build. An empty optional<double> sets null, the same as
        // inserting QJsonValue::Null.
        const QJsonObject built = JsonObjectBuilder(base)
                                      .set(QLatin1StringView("n"), number)
                                      .set(QLatin1StringView("m"), std::optional<double>(number))
                                      .set(QLatin1StringView("flag"), true)
                                      .set(QLatin1StringView("off"), false)
                                      .set(QLatin1StringView("none"), std::optional<double>())
                                      .build();
        compareObjects(built, expected);
      }
    }
  }

  // The built object is an ordinary QJsonObject: it can be changed afterwards without touching
  // the base or the containers it shares with it.
  void builtObjectChangesOnItsOwn() {
    const QJsonObject base =
        QJsonDocument::fromJson(R"({"meta":{"x":1},"tags":["a"],"title":"Welder"})").object();
    QJsonObject built = JsonObjectBuilder(base)
                            .set(QLatin1StringView("latitude"), 40.5)
                            .set(QLatin1StringView("type"), QStringLiteral("Contract"))
                            .build();
    QJsonObject copy = built;

    // toObject gives a separate object, so the change to meta only reaches built once meta is
    // inserted back.
    QJsonObject meta = built.value(QLatin1StringView("meta")).toObject();
    meta.insert(QLatin1StringView("y"), 2);
    built.insert(QLatin1StringView("meta"), meta);
    built.insert(QLatin1StringView("added"), QStringLiteral("later"));
    built.remove(QLatin1StringView("title"));
    built[QLatin1StringView("type")] = QStringLiteral("Freelance");

    // The base's nested meta still has only x, although built was taken from this base.
    QCOMPARE(base.value(QLatin1StringView("meta")).toObject(), (QJsonObject{{"x", 1}}));
    QVERIFY(base.contains(QLatin1StringView("title")));
    // copy was taken before the changes, so it keeps the Contract value and has no added member.
    QCOMPARE(copy.value(QLatin1StringView("type")).toString(), QStringLiteral("Contract"));
    QVERIFY(!copy.contains(QLatin1StringView("added")));
    QCOMPARE(built.value(QLatin1StringView("type")).toString(), QStringLiteral("Freelance"));
    QCOMPARE(built.value(QLatin1StringView("meta")).toObject(),
             (QJsonObject{{"x", 1}, {"y", 2}}));
    QVERIFY(!built.contains(QLatin1StringView("title")));
    QCOMPARE(built.value(QLatin1StringView("latitude")).toDouble(), 40.5);
  }

  // A builder can build more than once, and objects built from one base outlive it.
  void objectsOutliveTheirBase() {
    QJsonObject built;
    {
      QJsonObject base = QJsonDocument::fromJson(R"({"a":"x","n":{"k":"v"}})").object();
      JsonObjectBuilder builder(base);
      // An empty optional<QString> sets null, and a filled optional<double> sets its value.
      builder.set(QLatin1StringView("b"), std::optional<QString>()).set(
          QLatin1StringView("c"), std::optional<double>(1.5));
      // Building does not use up the builder: a second build equals the first.
      QCOMPARE(builder.build(), builder.build());
      built = builder.build();
    }
    // The base and the builder have both gone out of scope here. The built object still holds the
    // base's members plus the two that were set.
    QCOMPARE(built, (QJsonObject{{"a", "x"}, {"b", QJsonValue::Null}, {"c", 1.5},
                                 {"n", QJsonObject{{"k", "v"}}}}));
  }
};

// Runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(TestJsonObjectBuilder)
#include "tst_json_object_builder.moc"
