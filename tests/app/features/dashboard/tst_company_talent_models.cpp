// The talent filter as a value: which criteria count, what it sends, and when two filters are
// the same key.
#include "features/dashboard/data/models/company_talent_models.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace talvine;

// Registers the filter with the meta-type system so it can be a QTest data column and be fetched
// with QFETCH.
Q_DECLARE_METATYPE(talvine::CompanyTalentFilter)

namespace {

// The payload of the default filter with the given members replaced.
QJsonObject payloadWith(const QJsonObject& changes)
{
    // This is what an untouched filter sends: empty texts, the "Any" placeholders and an empty
    // employment array. insert() overwrites a key, so payloadWith({{"gender", "female"}}) differs
    // from the default only in gender.
    QJsonObject payload{{"search", ""},
                        {"gender", "Any"},
                        {"profession", ""},
                        {"country", ""},
                        {"city", ""},
                        {"experience", "Any Experience"},
                        {"availability", "Any Time"},
                        {"employmentTypes", QJsonArray()}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        payload.insert(it.key(), it.value());
    return payload;
}

// Starts from a default filter and applies the designated-initialiser changes, so fields left out
// keep their defaults.
CompanyTalentFilter with(const CompanyTalentFilterChanges& changes)
{
    return CompanyTalentFilter().copyWith(changes);
}

}  // namespace

class TestCompanyTalentModels : public QObject {
    Q_OBJECT
private slots:
    void countAndPayload_data()
    {
        QTest::addColumn<CompanyTalentFilter>("filter");
        QTest::addColumn<int>("count");
        QTest::addColumn<QJsonObject>("payload");
        QTest::newRow("default") << CompanyTalentFilter() << 0 << payloadWith({});
        // The search is sent trimmed ("  welder " becomes "welder") but adds nothing to the active
        // count.
        QTest::newRow("search text never counts, is sent trimmed")
            << with({.search = "  welder "}) << 0 << payloadWith({{"search", "welder"}});
        QTest::newRow("gender sent lower-cased")
            << with({.gender = "Female"}) << 1 << payloadWith({{"gender", "female"}});
        // Only the exact default "Any" is inactive, so "any" in lower case counts as one
        // criterion; lower-casing then sends it as "any".
        QTest::newRow("gender of another case still counts")
            << with({.gender = "any"}) << 1 << payloadWith({{"gender", "any"}});
        // Text criteria are trimmed before they are counted, so a profession of spaces alone
        // counts as nothing and sends an empty string.
        QTest::newRow("profession of spaces only") << with({.profession = "   "}) << 0 << payloadWith({});
        QTest::newRow("texts trimmed") << with({.profession = " Chef ", .country = " Turkey", .city = "Istanbul "}) << 3
                                       << payloadWith(
                                              {{"profession", "Chef"}, {"country", "Turkey"}, {"city", "Istanbul"}});
        // Unlike the text fields, experience and availability are sent exactly as given; "
        // Immediate" keeps its leading space and still counts.
        QTest::newRow("experience and availability unchanged")
            << with({.experience = "Mid-level", .availability = " Immediate"}) << 2
            << payloadWith({{"experience", "Mid-level"}, {"availability", " Immediate"}});
        // A set has no fixed order, so the payload sorts the types to give a stable array;
        // {"Remote", "Contract"} is sent as ["Contract", "Remote"].
        QTest::newRow("employment types sorted")
            << with({.employmentTypes = QSet<QString>{"Remote", "Contract"}}) << 1
            << payloadWith({{"employmentTypes", QJsonArray{"Contract", "Remote"}}});
        // Each of the seven criteria adds one to the count: gender, profession, country, city,
        // experience, availability and the employment-type set. The search is never one of them.
        QTest::newRow("all seven") << with({.gender = "Male",
                                            .profession = "Driver",
                                            .country = "Kosovo",
                                            .city = "Peja",
                                            .experience = "Senior",
                                            .availability = "Part-time",
                                            .employmentTypes = QSet<QString>{"Full-time"}})
                                   << 7
                                   << payloadWith({{"gender", "male"},
                                                   {"profession", "Driver"},
                                                   {"country", "Kosovo"},
                                                   {"city", "Peja"},
                                                   {"experience", "Senior"},
                                                   {"availability", "Part-time"},
                                                   {"employmentTypes", QJsonArray{"Full-time"}}});
    }
    void countAndPayload()
    {
        QFETCH(CompanyTalentFilter, filter);
        QFETCH(int, count);
        QFETCH(QJsonObject, payload);
        QCOMPARE(filter.activeFilterCount(), count);
        QCOMPARE(filter.toRequestPayload(), payload);
    }

    // copyWith returns a new value. The fields it is not given carry over, and the base itself is
    // unchanged, with its gender still "Any".
    void copyWithKeepsWhatIsNotGiven()
    {
        const CompanyTalentFilter base
            = with({.search = "nurse", .city = "Tirana", .employmentTypes = QSet<QString>{"Part-time"}});
        const CompanyTalentFilter next = base.copyWith({.gender = "Female"});
        QCOMPARE(next.search(), QStringLiteral("nurse"));
        QCOMPARE(next.city(), QStringLiteral("Tirana"));
        QCOMPARE(next.gender(), QStringLiteral("Female"));
        QCOMPARE(next.employmentTypes(), QSet<QString>{"Part-time"});
        QCOMPARE(base.gender(), QStringLiteral("Any"));
    }

    void resetKeepsOnlyTheSearch()
    {
        const CompanyTalentFilter busy = with({.search = "chef",
                                               .gender = "Female",
                                               .profession = "Cook",
                                               .city = "Berlin",
                                               .employmentTypes = QSet<QString>{"Contract"}});
        // The four active criteria here are gender, profession, city and the one employment type;
        // the search does not count.
        QCOMPARE(busy.activeFilterCount(), 4);
        const CompanyTalentFilter reset = busy.reset();
        QCOMPARE(reset.activeFilterCount(), 0);
        // After reset, everything except the search is back at its default, so the result equals a
        // filter holding only "chef".
        QCOMPARE(reset, with({.search = "chef"}));
    }

    void equalityAndHash_data()
    {
        QTest::addColumn<CompanyTalentFilter>("a");
        QTest::addColumn<CompanyTalentFilter>("b");
        QTest::addColumn<bool>("equal");
        // The two sets get the same members in opposite insertion order, so the row below checks
        // that equality ignores set order.
        QSet<QString> remoteFirst;
        remoteFirst.insert("Remote");
        remoteFirst.insert("Contract");
        QSet<QString> contractFirst;
        contractFirst.insert("Contract");
        contractFirst.insert("Remote");
        QTest::newRow("defaults") << CompanyTalentFilter() << CompanyTalentFilter() << true;
        QTest::newRow("employment types chosen in another order")
            << with({.employmentTypes = remoteFirst}) << with({.employmentTypes = contractFirst}) << true;
        QTest::newRow("employment types differ")
            << with({.employmentTypes = remoteFirst}) << with({.employmentTypes = QSet<QString>{"Remote"}}) << false;
        // Equality compares raw field values, so a leading space or a change of case makes two
        // filters differ even though the payloads would trim the search.
        QTest::newRow("spaces around the search") << with({.search = "chef"}) << with({.search = " chef"}) << false;
        QTest::newRow("letter case") << with({.city = "Berlin"}) << with({.city = "berlin"}) << false;
        // The same word in different fields is a different filter, because each field is compared
        // on its own.
        QTest::newRow("a type moved to another field")
            << with({.availability = "Contract"}) << with({.employmentTypes = QSet<QString>{"Contract"}}) << false;
    }
    void equalityAndHash()
    {
        QFETCH(CompanyTalentFilter, a);
        QFETCH(CompanyTalentFilter, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        if (equal) {
            // Equal filters must hash alike under a given seed (7 here), and so must search keys
            // built from them. Otherwise a cache keyed on them could hold duplicates.
            QCOMPARE(qHash(a, 7), qHash(b, 7));
            QCOMPARE(qHash((CompanyTalentSearchKey{a, true})), qHash((CompanyTalentSearchKey{b, true})));
        }
        // A search key is equal only when both the filter and the flag match, so keys that differ
        // only in the flag are never equal.
        QCOMPARE((CompanyTalentSearchKey{a, false} == CompanyTalentSearchKey{b, false}), equal);
        QVERIFY(!(CompanyTalentSearchKey{a, false} == CompanyTalentSearchKey{b, true}));
    }
};

// No QApplication is needed, since these checks build no widgets.
QTEST_APPLESS_MAIN(TestCompanyTalentModels)
#include "tst_company_talent_models.moc"
