// The reader of the backend's ISO-8601 time values.
#include "shared/models/iso_timestamp.h"

#include <QtTest>

using namespace talvine;

namespace {

// Builds the expected epoch milliseconds from UTC calendar fields; the time fields default to
// midnight.
qint64 utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

}  // namespace

class TestIsoTimestamp : public QObject {
    Q_OBJECT
private slots:
    void readsTheForms_data();
    void readsTheForms();
    void rejects_data();
    void rejects();
    void dateTimeIsTheSameInstantInUtc();
};

void TestIsoTimestamp::readsTheForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("millis");
    QTest::newRow("date alone") << "2024-03-05" << utc(2024, 3, 5);
    // The basic form without hyphens reads the same as the extended date.
    QTest::newRow("basic date") << "20240305" << utc(2024, 3, 5);
    QTest::newRow("zulu") << "2024-03-05T10:20:30Z" << utc(2024, 3, 5, 10, 20, 30);
    // A time with no offset is read as UTC, not local time.
    QTest::newRow("no offset is utc") << "2024-03-05T10:20:30" << utc(2024, 3, 5, 10, 20, 30);
    QTest::newRow("space separator") << "2024-03-05 10:20:30" << utc(2024, 3, 5, 10, 20, 30);
    QTest::newRow("minutes only") << "2024-03-05T10:20" << utc(2024, 3, 5, 10, 20);
    // Only three fraction digits are kept and the rest are cut off: .123999 gives 123 ms, not 124.
    QTest::newRow("microseconds round down") << "2024-03-05T10:20:30.123999+00:00" << utc(2024, 3, 5, 10, 20, 30, 123);
    // A fraction is scaled by its digit count, so .5 is 500 ms.
    QTest::newRow("one fraction digit") << "2024-03-05T10:20:30.5Z" << utc(2024, 3, 5, 10, 20, 30, 500);
    QTest::newRow("positive offset") << "2024-03-05T10:20:30+03:00" << utc(2024, 3, 5, 7, 20, 30);
    // An offset without a colon is accepted. 22:00 at −02:30 is 00:30 UTC on the next day, so the
    // date rolls over.
    QTest::newRow("negative offset crossing midnight") << "2024-03-05T22:00:00-0230" << utc(2024, 3, 6, 0, 30);
    // An offset of hours alone works too: 10:20:30.5 at +03 is 07:20:30.5 UTC.
    QTest::newRow("postgres short offset") << "2024-03-05 10:20:30.5+03" << utc(2024, 3, 5, 7, 20, 30, 500);
    QTest::newRow("leap day") << "2024-02-29T00:00:00Z" << utc(2024, 2, 29);
}

void TestIsoTimestamp::readsTheForms()
{
    QFETCH(QString, text);
    QFETCH(qint64, millis);
    QCOMPARE(parseIsoTimestampMillis(text), std::optional<qint64>(millis));
}

void TestIsoTimestamp::rejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("words") << "yesterday";
    // Day checks follow the real calendar: 2023 has no 29 February.
    QTest::newRow("no leap day") << "2023-02-29";
    QTest::newRow("month 13") << "2024-13-01T00:00:00Z";
    // Each field is range-checked; hour 24 is refused even with zero minutes and seconds.
    QTest::newRow("hour 24") << "2024-03-05T24:00:00Z";
    // Offsets are checked too: 24 hours or 60 minutes are both out of range.
    QTest::newRow("offset hours") << "2024-03-05T10:00:00+24:00";
    QTest::newRow("offset minutes") << "2024-03-05T10:00:00+01:60";
    // The whole text must be consumed, and nothing may trail the offset.
    QTest::newRow("trailing text") << "2024-03-05T10:00:00Z!";
    // Whitespace is not trimmed, so a leading space makes the text invalid.
    QTest::newRow("surrounding spaces") << " 2024-03-05";
}

// Both readers must refuse the same texts.
void TestIsoTimestamp::rejects()
{
    QFETCH(QString, text);
    QCOMPARE(parseIsoTimestampMillis(text), std::nullopt);
    QCOMPARE(parseIsoTimestamp(text), std::nullopt);
}

// The QDateTime form is converted to UTC, not kept at the source offset: 10:20:30.250+01:00
// becomes 09:20:30.250 UTC.
void TestIsoTimestamp::dateTimeIsTheSameInstantInUtc()
{
    const std::optional<QDateTime> at = parseIsoTimestamp(QStringLiteral("2024-03-05T10:20:30.250+01:00"));
    QVERIFY(at);
    QCOMPARE(at->timeSpec(), Qt::UTC);
    QCOMPARE(at->toMSecsSinceEpoch(), utc(2024, 3, 5, 9, 20, 30, 250));
}

// The parser needs no application object, so the tests run without one.
QTEST_APPLESS_MAIN(TestIsoTimestamp)
#include "tst_iso_timestamp.moc"
