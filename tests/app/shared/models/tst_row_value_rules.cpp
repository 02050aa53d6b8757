// The value rules shared by the row contracts, over the odd values backend rows carry.
#include "shared/models/row_value_rules.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

using namespace talvine::rowrules;

namespace {

// Reads a JSON literal (of any kind) written in a test table.
QJsonValue json(const char* literal)
{
    // A literal that does not decode aborts the whole run through qFatal. Otherwise a typo in a
    // table could pass as an expected null.
    const auto value = decodeJsonValue(QByteArray(literal));
    if (!value) {
        qFatal("bad JSON literal in test table: %s", literal);
    }
    return *value;
}

// The value is wrapped in a one-element array because a QJsonDocument holds only arrays or
// objects. This way scalars and null can be serialized too: 42 becomes "[42]". Object keys come
// out sorted, so key order in a table does not matter.
QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

}  // namespace

class TestRowValueRules : public QObject {
    Q_OBJECT

private slots:
    void textRule_data();
    void textRule();

    void firstNonEmptyStringSkipsBlankAndWrongKinds();

    void emailPrefix_data();
    void emailPrefix();

    void listRule_data();
    void listRule();

    void mapRule_data();
    void mapRule();

    void salaryRule_data();
    void salaryRule();

    void numberRule_data();
    void numberRule();
    void numberTextAgreesWithQt_data();
    void numberTextAgreesWithQt();

    void textForm_data();
    void textForm();

    void decodesScalarsButNotSeveralValues();
};

// moc cannot read raw string literals, so the slot bodies stay out of its sight.
#ifndef Q_MOC_RUN
void TestRowValueRules::textRule_data()
{
    // Both columns are JSON literals decoded by json(). A null expectation means the rule reports
    // no value.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");  // JSON; null for absent
    QTest::newRow("trimmed text") << R"("  Ada ")"
                                  << R"("Ada")";
    QTest::newRow("blank text") << R"("   ")"
                                << "null";
    QTest::newRow("empty text") << R"("")"
                                << "null";
    QTest::newRow("tabs and newlines") << R"("\t\n")"
                                       << "null";
    QTest::newRow("number") << "42"
                            << "null";
    QTest::newRow("boolean") << "true"
                             << "null";
    QTest::newRow("list") << R"(["a"])"
                          << "null";
    QTest::newRow("map") << R"({"a":"b"})"
                         << "null";
    QTest::newRow("null") << "null"
                          << "null";
}

void TestRowValueRules::textRule()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The optional result of stringOrNull goes through toJson, so "no text" becomes JSON null
    // before both sides are compared as compact text.
    QCOMPARE(compact(toJson(stringOrNull(json(input.toUtf8())))), compact(json(expected.toUtf8())));
}

void TestRowValueRules::firstNonEmptyStringSkipsBlankAndWrongKinds()
{
    // Undefined, a number and blank text are skipped. " b " is trimmed and returned, even though
    // "c" would also qualify.
    QCOMPARE(firstNonEmptyString({QJsonValue(), QJsonValue(3), QJsonValue("  "), QJsonValue(" b "), QJsonValue("c")}),
             std::optional<QString>("b"));
    QCOMPARE(firstNonEmptyString({QJsonValue(QJsonValue::Null), QJsonValue(" ")}), std::nullopt);
}

void TestRowValueRules::emailPrefix_data()
{
    QTest::addColumn<QJsonValue>("email");
    QTest::addColumn<QJsonValue>("expected");
    // The prefix is the text before the first at sign, trimmed; text without an at sign is used
    // whole. An empty prefix, empty text or null yields no value, shown as a default QJsonValue.
    QTest::newRow("plain") << QJsonValue("kim@example.com") << QJsonValue("kim");
    QTest::newRow("spaces before the at sign") << QJsonValue(" kim @x.org") << QJsonValue("kim");
    QTest::newRow("first at sign") << QJsonValue("a@b@c") << QJsonValue("a");
    QTest::newRow("no at sign") << QJsonValue("kim") << QJsonValue("kim");
    QTest::newRow("nothing before the at sign") << QJsonValue("@x.org") << QJsonValue();
    QTest::newRow("empty") << QJsonValue("") << QJsonValue();
    QTest::newRow("null") << QJsonValue() << QJsonValue();
}

void TestRowValueRules::emailPrefix()
{
    QFETCH(QJsonValue, email);
    QFETCH(QJsonValue, expected);
    QCOMPARE(toJson(talvine::rowrules::emailPrefix(email)), expected);
}

// normalizeDynamicList keeps elements of any kind untouched. normalizeStringList keeps only
// non-blank strings, trimmed. Text that decodes as a JSON list supplies its elements, while text
// that decodes as any other single JSON value gives an empty list. Other text is split on commas,
// with parts trimmed and empty parts dropped.
void TestRowValueRules::listRule_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("dynamic");
    QTest::addColumn<QString>("strings");
    QTest::newRow("list kept as is") << R"(["a", 3, " b ", ""])"
                                     << R"(["a",3," b ",""])"
                                     << R"(["a","b"])";
    QTest::newRow("JSON text of a list") << R"("[\"English\", \" \", 3]")"
                                         << R"(["English"," ",3])"
                                         << R"(["English"])";
    QTest::newRow("JSON text of a number") << R"("42")"
                                           << "[]"
                                           << "[]";
    QTest::newRow("JSON text of a map") << R"("{\"a\":1}")"
                                        << "[]"
                                        << "[]";
    QTest::newRow("JSON text of a text") << R"("\"x\"")"
                                         << "[]"
                                         << "[]";
    // Splitting "welding, tiling ,,painting" yields "welding", " tiling ", "" and "painting".
    // Trimming and dropping the empty part leaves three items.
    QTest::newRow("comma separated") << R"("welding, tiling ,,painting")"
                                     << R"(["welding","tiling","painting"])"
                                     << R"(["welding","tiling","painting"])";
    QTest::newRow("one plain word") << R"("English")"
                                    << R"(["English"])"
                                    << R"(["English"])";
    // "1,2" is not one JSON value (decodesScalarsButNotSeveralValues checks this), so it is split
    // as text rather than read as numbers.
    QTest::newRow("numbers as comma text") << R"("1,2")"
                                           << R"(["1","2"])"
                                           << R"(["1","2"])";
    // The text starts like a list but does not decode, so the comma split keeps the bracket in
    // "[a".
    QTest::newRow("broken JSON list") << R"("[a, b")"
                                      << R"(["[a","b"])"
                                      << R"(["[a","b"])";
    QTest::newRow("blank text") << R"("  ")"
                                << "[]"
                                << "[]";
    QTest::newRow("number") << "7"
                            << "[]"
                            << "[]";
    QTest::newRow("map") << R"({"a":["x"]})"
                         << "[]"
                         << "[]";
    QTest::newRow("null") << "null"
                          << "[]"
                          << "[]";
    QTest::newRow("nested lists dropped from strings") << R"([["a"], {"b":1}, true, "c"])"
                                                       << R"([["a"],{"b":1},true,"c"])"
                                                       << R"(["c"])";
}

void TestRowValueRules::listRule()
{
    QFETCH(QString, input);
    QFETCH(QString, dynamic);
    QFETCH(QString, strings);
    const QJsonValue value = json(input.toUtf8());
    QCOMPARE(compact(normalizeDynamicList(value)), compact(json(dynamic.toUtf8())));
    QCOMPARE(compact(normalizeStringList(value)), compact(json(strings.toUtf8())));
}

// An object is kept, and so is text that decodes to an object once its surrounding spaces are
// ignored. Anything else, including a decoded list, gives null.
void TestRowValueRules::mapRule_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("map kept") << R"({"name":"Ada","n":[1]})"
                              << R"({"n":[1],"name":"Ada"})";
    QTest::newRow("JSON text of a map") << R"(" {\"name\":\"Ada\"} ")"
                                        << R"({"name":"Ada"})";
    QTest::newRow("JSON text of a list") << R"("[1,2]")"
                                         << "null";
    QTest::newRow("invalid JSON text") << R"("{name: Ada")"
                                       << "null";
    QTest::newRow("blank text") << R"(" ")"
                                << "null";
    QTest::newRow("list") << R"([{"a":1}])"
                          << "null";
    QTest::newRow("number") << "1"
                            << "null";
    QTest::newRow("null") << "null"
                          << "null";
}

void TestRowValueRules::mapRule()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(compact(toJson(normalizeMapValue(json(input.toUtf8())))), compact(json(expected.toUtf8())));
}

// Numbers are truncated towards zero: 2500.9 gives 2500 and -2.7 gives -2. Text must be a trimmed
// plain decimal integer, so "1500.50" is rejected even though the number 2500.9 is accepted. A map
// is read through its amount key by the same rules.
void TestRowValueRules::salaryRule_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << "2500"
                             << "2500";
    QTest::newRow("fraction truncated") << "2500.9"
                                        << "2500";
    QTest::newRow("negative truncated towards zero") << "-2.7"
                                                     << "-2";
    // A double would round this value above 2^53 down to 9007199254740992, so the expected result
    // requires the exact integer to be carried through.
    QTest::newRow("large integer keeps its digits") << "9007199254740993"
                                                    << "9007199254740993";
    // 1e300 is far beyond any integer range, so the result is null rather than a clamped value.
    QTest::newRow("too large") << "1e300"
                               << "null";
    QTest::newRow("text") << R"(" 3000 ")"
                          << "3000";
    QTest::newRow("text with fraction") << R"("1500.50")"
                                        << "null";
    QTest::newRow("text with unit") << R"("4k")"
                                    << "null";
    QTest::newRow("hex text is not decimal") << R"("0x10")"
                                             << "null";
    QTest::newRow("map with text amount") << R"({"amount":"4000","currency":"EUR"})"
                                          << "4000";
    QTest::newRow("map with number amount") << R"({"amount":12.5})"
                                            << "12";
    QTest::newRow("map without amount") << R"({"value":1})"
                                        << "null";
    QTest::newRow("blank text") << R"("  ")"
                                << "null";
    QTest::newRow("boolean") << "true"
                             << "null";
    QTest::newRow("list") << "[1]"
                          << "null";
    QTest::newRow("null") << "null"
                          << "null";
}

void TestRowValueRules::salaryRule()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(compact(toJson(normalizeExpectedSalary(json(input.toUtf8())))), compact(json(expected.toUtf8())));
}

// readDouble accepts JSON numbers and decimal text with surrounding spaces. A decimal comma,
// words, booleans and null give no value.
void TestRowValueRules::numberRule_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "41.01"
                            << "41.01";
    QTest::newRow("text with spaces") << R"(" 41.01 ")"
                                      << "41.01";
    QTest::newRow("negative text") << R"("-8.5")"
                                   << "-8.5";
    QTest::newRow("word") << R"("north")"
                          << "null";
    QTest::newRow("decimal comma") << R"("41,01")"
                                   << "null";
    QTest::newRow("blank") << R"(" ")"
                           << "null";
    QTest::newRow("boolean") << "false"
                             << "null";
    QTest::newRow("null") << "null"
                          << "null";
}

void TestRowValueRules::numberRule()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(compact(toJson(readDouble(json(input.toUtf8())))), compact(json(expected.toUtf8())));
}

// Number texts read exactly as QString::toDouble reads them, to the last bit, whichever way
// the rule takes.
void TestRowValueRules::numberTextAgreesWithQt_data()
{
    QTest::addColumn<QStringList>("texts");
    // These cover negative zero, which is checked bit for bit so its sign counts. They also cover
    // leading zeros, more digits than a double can hold, a very small value and runs of nines of
    // two adjacent lengths.
    QTest::newRow("plain decimals") << QStringList{"0",
                                                   "-0",
                                                   "-0.0",
                                                   "0.1",
                                                   "40.98765432109876543210",
                                                   "00012.50",
                                                   "123456789012345678901234567890",
                                                   "9007199254740993",
                                                   "0.000000000000000000000000000000000000000000001",
                                                   QString(64, QLatin1Char('9')),
                                                   QString(65, QLatin1Char('9'))};
    QTest::newRow("other forms") << QStringList{"1e5",   "-2.5E-3", "+3",  ".5",   "5.",    "-", "-.5", "1.2.3",
                                                "1e400", "inf",     "nan", "0x10", "1 000", "٣", "１２"};
    QStringList random;
    // A fixed seed makes the 2000 random texts the same on every run, so a failure can be
    // reproduced.
    QRandomGenerator generator(20261215);
    for (int i = 0; i < 2000; ++i) {
        // Each text gets 1 to 19 integer digits and 0 to 24 fraction digits, with the dot only
        // when there are fraction digits. About half get a minus sign.
        const int integerDigits = generator.bounded(1, 20);
        const int fractionDigits = generator.bounded(0, 25);
        QString text = generator.bounded(2) ? QStringLiteral("-") : QString();
        for (int d = 0; d < integerDigits; ++d) {
            text += QChar(u'0' + generator.bounded(10));
        }
        if (fractionDigits > 0) {
            text += QLatin1Char('.');
            for (int d = 0; d < fractionDigits; ++d) {
                text += QChar(u'0' + generator.bounded(10));
            }
        }
        random.append(text);
    }
    QTest::newRow("random decimals") << random;
}

void TestRowValueRules::numberTextAgreesWithQt()
{
    QFETCH(QStringList, texts);
    for (const QString& text : texts) {
        bool ok = false;
        // Qt's verdict on the unpadded text is the reference: ok says whether the rule must accept
        // it, and expected is the exact double it must return.
        const double expected = text.toDouble(&ok);
        // The spaces around the text check that each path trims before reading.
        const QString padded = QStringLiteral(" %1 ").arg(text);
        const QByteArray latin1 = padded.toLatin1();
        const QByteArray utf8 = padded.toUtf8();
        // From a JSON value, and from text as an object stores it: UTF-16, Latin-1 or UTF-8.
        const std::optional<double> reads[] = {
            readDouble(QJsonValue(padded)), readDoubleText(padded), readDoubleText(QUtf8StringView(utf8)),
            QString::fromLatin1(latin1) == padded ? readDoubleText(QLatin1StringView(latin1)) : readDoubleText(padded)};
        for (const std::optional<double>& read : reads) {
            QVERIFY2(read.has_value() == ok, qPrintable(text));
            if (ok) {
                // memcmp compares bit patterns. That catches a last-bit rounding difference, and 0
                // against -0, which == on doubles would treat as equal.
                QVERIFY2(std::memcmp(&*read, &expected, sizeof(double)) == 0, qPrintable(text));
            }
        }
    }
}

void TestRowValueRules::textForm_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QJsonValue>("expected");
    // Strings stay untouched, numbers and booleans become their text (1.5 gives "1.5"), and null
    // gives no value.
    QTest::newRow("text as is") << QJsonValue(" a ") << QJsonValue(" a ");
    QTest::newRow("integer") << QJsonValue(42) << QJsonValue("42");
    QTest::newRow("fraction") << QJsonValue(1.5) << QJsonValue("1.5");
    QTest::newRow("boolean") << QJsonValue(true) << QJsonValue("true");
    QTest::newRow("null") << QJsonValue() << QJsonValue();
}

void TestRowValueRules::textForm()
{
    QFETCH(QJsonValue, value);
    QFETCH(QJsonValue, expected);
    QCOMPARE(toJson(talvine::rowrules::textForm(value)), expected);
}

void TestRowValueRules::decodesScalarsButNotSeveralValues()
{
    // A single scalar decodes even with surrounding spaces. Several values, trailing characters
    // and empty input give nullopt, and the optional error argument receives the parse error.
    QCOMPARE(decodeJsonValue("42"), std::optional<QJsonValue>(42));
    QCOMPARE(decodeJsonValue(" \"x\" "), std::optional<QJsonValue>("x"));
    QCOMPARE(decodeJsonValue("1,2"), std::nullopt);
    QCOMPARE(decodeJsonValue("1]"), std::nullopt);
    QCOMPARE(decodeJsonValue(""), std::nullopt);
    QJsonParseError error{};
    QVERIFY(!decodeJsonValue("{\"a\":", &error));
    QVERIFY(error.error != QJsonParseError::NoError);
}
#endif

// No GUI is needed; a core application is enough for these checks.
QTEST_GUILESS_MAIN(TestRowValueRules)
#include "tst_row_value_rules.moc"
