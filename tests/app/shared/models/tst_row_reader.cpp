// The one reader of a row's column for display.
#include "shared/models/row_reader.h"

#include <QJsonArray>
#include <QTest>

using namespace talvine;

class TestRowReader : public QObject {
    Q_OBJECT
private slots:
    void readsAColumn_data();
    void readsAColumn();
    void anAbsentRowReadsEmpty();
};

// Each row gives one cell and what the three readers return for it. rowText trims strings and
// turns blank or non-string cells into empty text. rowTextForm keeps strings untouched and renders
// numbers and booleans as text. rowTextAsIs keeps only strings, untouched.
void TestRowReader::readsAColumn_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("textForm");
    QTest::addColumn<QString>("asIs");
    QTest::newRow("text") << QJsonValue("Istanbul") << "Istanbul"
                          << "Istanbul"
                          << "Istanbul";
    QTest::newRow("padded text is trimmed") << QJsonValue("  Izmir ") << "Izmir"
                                            << "  Izmir "
                                            << "  Izmir ";
    QTest::newRow("blank text") << QJsonValue("   ") << ""
                                << "   "
                                << "   ";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << ""
                          << ""
                          << "";
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << ""
                             << ""
                             << "";
    QTest::newRow("integral number") << QJsonValue(42) << ""
                                     << "42"
                                     << "";
    QTest::newRow("boolean") << QJsonValue(true) << ""
                             << "true"
                             << "";
    // A list cell reads as empty text in all three readers.
    QTest::newRow("list") << QJsonValue(QJsonArray{"a"}) << ""
                          << ""
                          << "";
}

void TestRowReader::readsAColumn()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QFETCH(QString, textForm);
    QFETCH(QString, asIs);
    // Another column is always present, so the "missing" case is a row that exists but lacks this
    // column.
    QJsonObject row{{"other", "x"}};
    // An Undefined value stands for leaving the column out, so it is never inserted.
    if (!value.isUndefined())
        row.insert("city", value);
    QCOMPARE(rowText(row, "city"), text);
    QCOMPARE(rowTextForm(row, "city"), textForm);
    QCOMPARE(rowTextAsIs(row, "city"), asIs);
    // The optional-row overloads must give the same answers as the plain-row ones.
    const std::optional<QJsonObject> optional = row;
    QCOMPARE(rowText(optional, "city"), text);
    QCOMPARE(rowTextForm(optional, QLatin1StringView("city")), textForm);
    // A cell handed on alone reads as its column does.
    QCOMPARE(rowTextForm(value), textForm);
}

// A row that is not there at all reads as empty text, whichever column is asked for.
void TestRowReader::anAbsentRowReadsEmpty()
{
    const std::optional<QJsonObject> none;
    QCOMPARE(rowText(none, "city"), QString());
    QCOMPARE(rowTextForm(none, "id"), QString());
}

QTEST_MAIN(TestRowReader)
#include "tst_row_reader.moc"
