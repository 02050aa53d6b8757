// The job and application row contracts: normalised rows, the status vocabulary, the filter
// options and the geocoded job place.
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "wait_for_task.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

using namespace talvine;

// Registers the presentation type so it can be a QTest data column and be fetched by QFETCH.
Q_DECLARE_METATYPE(talvine::StatusPresentation)

namespace {

// Parses a table literal with the same decoder the rules use. A bad literal aborts the whole run
// through qFatal, so a typo in a table cannot pass quietly as a comparison against nothing.
QJsonValue json(const QString& literal)
{
    const auto value = rowrules::decodeJsonValue(literal.toUtf8());
    if (!value) {
        qFatal("bad JSON literal in test table: %s", qPrintable(literal));
    }
    return *value;
}

// A literal that is not an object gives an empty object here.
QJsonObject object(const QString& literal)
{
    return json(literal).toObject();
}

// Wraps the value in a one-element array, because QJsonDocument only serialises arrays and
// objects. This way scalars such as null compare as text: null becomes "[null]".
QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// Three company profiles. c1 is complete. c2 has a blank name, for the "User" fallback. The third
// has a numeric id, which is indexed under its text form "42", as the numeric company id row
// shows.
ProfilesById companyProfiles()
{
    return indexProfilesById({
        object(
            R"({"id":"c1","full_name":" Acme ","avatar_url":"https://a/c1.png","updated_at":"2024-01-01T00:00:00Z"})"),
        object(R"({"id":"c2","full_name":" "})"),
        object(R"({"id":42,"full_name":"Numbered"})"),
    });
}

}  // namespace

class TestJobContract : public QObject {
    Q_OBJECT

private slots:
    void indexesProfilesByTextId();

    void normalisedJobKey_data();
    void normalisedJobKey();

    void normalisedRowFollowsTheRules();

    void normalisesApplications();

    void asyncFormsGiveTheSameRowsOnTheCallingThread();

    void attachesProfilesByUserId();

    void applicationStatus_data();
    void applicationStatus();

    void jobStatusPresentation();

    void filterOptions_data();
    void filterOptions();

    void geocoderResult_data();
    void geocoderResult();

    void jobPlace_data();
    void jobPlace();

    void placeToJobColumns();
};

// moc cannot read raw string literals, so the slot bodies stay out of its sight.
#ifndef Q_MOC_RUN
void TestJobContract::indexesProfilesByTextId()
{
    // Rows with an empty id or no id are dropped. A repeated id keeps the later row ("Second"). A
    // numeric id is stored under its text, "7". That leaves two entries.
    const ProfilesById profiles = indexProfilesById({
        object(R"({"id":"a","full_name":"First"})"),
        object(R"({"id":"","full_name":"Empty id"})"),
        object(R"({"full_name":"No id"})"),
        object(R"({"id":"a","full_name":"Second"})"),
        object(R"({"id":7})"),
    });
    QCOMPARE(profiles.size(), 2);
    QCOMPARE(profiles.value("a").value("full_name"), QJsonValue("Second"));
    // Even a two-key input row is widened to the full normalised profile shape.
    QCOMPARE(profiles.value("a").size(), 47);
    QVERIFY(profiles.contains("7"));
}

// One key of a normalised job row.
void TestJobContract::normalisedJobKey_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("company name") << R"({"company_id":"c1"})"
                                  << "company_name"
                                  << R"("Acme")";
    QTest::newRow("company avatar") << R"({"company_id":"c1"})"
                                    << "company_avatar_url"
                                    << R"("https://a/c1.png")";
    QTest::newRow("company update time") << R"({"company_id":"c1"})"
                                         << "company_updated_at"
                                         << R"("2024-01-01T00:00:00Z")";
    // A known company with a blank name is shown as "User", while an id that matches no profile is
    // shown as "Company".
    QTest::newRow("company without a name gets User") << R"({"company_id":"c2"})"
                                                      << "company_name"
                                                      << R"("User")";
    QTest::newRow("numeric company id") << R"({"company_id":42})"
                                        << "company_name"
                                        << R"("Numbered")";
    QTest::newRow("unknown company") << R"({"company_id":"zz"})"
                                     << "company_name"
                                     << R"("Company")";
    QTest::newRow("unknown company avatar") << R"({"company_id":"zz"})"
                                            << "company_avatar_url"
                                            << "null";
    QTest::newRow("no company id") << "{}"
                                   << "company_updated_at"
                                   << "null";
    QTest::newRow("type") << R"({"employment_type":" Full-time "})"
                          << "type"
                          << R"("Full-time")";
    // A non-string employment type gives an empty type, not null.
    QTest::newRow("no type") << R"({"employment_type":3})"
                             << "type"
                             << R"("")";
    // Work modes are matched after trimming and without regard to case. "ONSITE" and "on-site"
    // both become "On-site".
    QTest::newRow("ONSITE") << R"({"remote":"ONSITE"})"
                            << "work_mode"
                            << R"("On-site")";
    QTest::newRow("on-site") << R"({"remote":"on-site"})"
                             << "work_mode"
                             << R"("On-site")";
    QTest::newRow("remote with trailing space") << R"({"remote":"remote "})"
                                                << "work_mode"
                                                << R"("Remote")";
    // An unlisted mode is trimmed but keeps its case.
    QTest::newRow("Hybrid stays") << R"({"remote":" Hybrid"})"
                                  << "work_mode"
                                  << R"("Hybrid")";
    QTest::newRow("no work mode") << R"({"remote":null})"
                                  << "work_mode"
                                  << R"("")";
    // A non-string remote value gives an empty mode.
    QTest::newRow("boolean remote") << R"({"remote":true})"
                                    << "work_mode"
                                    << R"("")";
    // Only a closed status gives "closed". Any other value, including "archived" and an absent
    // status, reads as "open".
    QTest::newRow("Closed") << R"({"status":"Closed"})"
                            << "job_status"
                            << R"("closed")";
    QTest::newRow("archived is open") << R"({"status":"archived"})"
                                      << "job_status"
                                      << R"("open")";
    QTest::newRow("no status") << "{}"
                               << "job_status"
                               << R"("open")";
    // Coordinate text is trimmed and parsed.
    QTest::newRow("lat text with spaces") << R"({"lat":" 41.01 "})"
                                          << "latitude"
                                          << "41.01";
    // When the short column is not a number, the long column is used.
    QTest::newRow("lat word falls back to latitude") << R"({"lat":"north","latitude":40.5})"
                                                     << "latitude"
                                                     << "40.5";
    QTest::newRow("lng number") << R"({"lng":29})"
                                << "longitude"
                                << "29";
    QTest::newRow("longitude column") << R"({"longitude":"28.9"})"
                                      << "longitude"
                                      << "28.9";
    // When no coordinate can be read, the key is still added, with null.
    QTest::newRow("no coordinates") << R"({"lat":true})"
                                    << "latitude"
                                    << "null";
    // Columns the rules do not touch are kept as they are, spaces included.
    QTest::newRow("other columns kept") << R"({"title":" T ","salary":"5"})"
                                        << "title"
                                        << R"(" T ")";
    // Derived keys replace any value the row already had, so a row cannot supply its own company
    // name.
    QTest::newRow("existing key overwritten") << R"({"company_name":"Forged","company_id":"c1"})"
                                              << "company_name"
                                              << R"("Acme")";
}

// Checks one key against the table. It also checks that all eight derived keys are present
// whatever the input holds.
void TestJobContract::normalisedJobKey()
{
    QFETCH(QString, job);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QJsonObject row = normalizeJobRow(object(job), companyProfiles());
    QCOMPARE(compact(row.value(key)), compact(json(expected)));
    for (const char* added : {"company_name", "company_avatar_url", "company_updated_at", "type", "work_mode",
                              "job_status", "latitude", "longitude"}) {
        QVERIFY2(row.contains(added), added);
    }
}

// Every column of a normalised row is what the public rules give for it, whatever form the
// values come in and however the row stores its texts (parsed or built by insert).
void TestJobContract::normalisedRowFollowsTheRules()
{
    const ProfilesById profiles = indexProfilesById({
        object(
            R"({"id":"c1","full_name":" Acme ","avatar_url":"https://a/c1.png","updated_at":"2024-01-01T00:00:00Z"})"),
        object(R"({"id":"42","full_name":"Numbered"})"),
        object(R"({"id":"cé","full_name":"Café Ltd"})"),
        object(R"({"id":" c1","full_name":"Spaced"})"),
    });
    // One list of choices per column, in the order of `columns` below. An empty choice leaves that
    // column out of the row entirely.
    const QList<QList<QString>> choices = {
        {R"("c1")", R"(" c1")", R"("c2")", "42", R"("42")", R"("cé")", "null", "true", ""},
        {R"("Full-time")", R"(" Freelance ")", R"("")", R"("  ")", R"("Tam zamanlı ")", "5", "null", ""},
        {R"("Remote")", R"("REMOTE")", R"(" on-site ")", R"("Onsite")", R"("hybrid ")", R"("Uzaktan çalışma")", R"("")",
         "null", "1", ""},
        {R"("open")", R"("Closed")", R"(" CLOSED ")", R"("closed\t")", R"("kapalı")", "0", "null", ""},
        {"40.5", R"("40.5")", R"(" -12 ")", R"("1e3")", R"("north")", R"("٣")", "null", ""},
        {"7.25", R"("7.25")", ""},
        {"29", R"(" 29.01")", R"("east")", "null", ""},
        {"-3.5", ""},
    };
    const QStringList columns
        = {"company_id", "employment_type", "remote", "status", "lat", "latitude", "lng", "longitude"};
    // A fixed seed makes all 400 random rows the same on every run, so a failing round can be
    // reproduced.
    QRandomGenerator generator(7);
    for (int round = 0; round < 400; ++round) {
        // Each round gets its own id, "j0" to "j399", so the rows differ even when every other
        // column is left out.
        QStringList members{R"("id":"j)" + QString::number(round) + R"(")"};
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QString& value = choices[c][generator.bounded(int(choices[c].size()))];
            if (!value.isEmpty()) {
                members.append(QStringLiteral("\"%1\":%2").arg(columns[c], value));
            }
        }
        const QJsonObject parsed = object(QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}'));
        // The same members, put in one insert at a time, so the normaliser is checked on a row
        // built in code as well as on a parsed one.
        QJsonObject inserted;
        for (auto it = parsed.begin(); it != parsed.end(); ++it) {
            inserted.insert(it.key(), it.value());
        }

        // The row by the public rules, one insert per column.
        QJsonObject expected = parsed;
        // The company is looked up only when the id has a text form. Otherwise the row counts as
        // unknown.
        const std::optional<QString> companyId = rowrules::textForm(parsed.value("company_id"));
        const auto profile = companyId ? profiles.constFind(*companyId) : profiles.cend();
        const bool known = profile != profiles.cend();
        // A known company's name is its full name, or else its email, or else "Company". The
        // avatar and update time are copied from the profile, or are null for an unknown company.
        expected.insert("company_name",
                        known ? rowrules::firstNonEmptyString({profile->value("full_name"), profile->value("email")})
                                    .value_or("Company")
                              : QStringLiteral("Company"));
        expected.insert("company_avatar_url", known ? profile->value("avatar_url") : QJsonValue());
        expected.insert("company_updated_at", known ? profile->value("updated_at") : QJsonValue());
        expected.insert("type", rowrules::stringOrNull(parsed.value("employment_type")).value_or(QString()));
        expected.insert("work_mode", normalizeJobWorkMode(parsed.value("remote")));
        expected.insert("job_status", normalizeJobStatus(parsed.value("status")));
        // Reads the short coordinate column first and falls back to the long one. toJson gives
        // null when neither holds a number.
        const auto coordinate = [&parsed](const char* short_, const char* long_) {
            const std::optional<double> first = rowrules::readDouble(parsed.value(short_));
            return rowrules::toJson(first ? first : rowrules::readDouble(parsed.value(long_)));
        };
        expected.insert("latitude", coordinate("lat", "latitude"));
        expected.insert("longitude", coordinate("lng", "longitude"));

        // Both forms of the row must normalise to exactly the expected object.
        for (const QJsonObject& row : {parsed, inserted}) {
            const QJsonObject normalised = normalizeJobRow(row, profiles);
            QCOMPARE(compact(normalised), compact(expected));
            QVERIFY(normalised == expected);  // numbers of the same kind, too
        }
    }
}

// Application statuses are normalised, and the nested `jobs` object is normalised with the company
// profiles. The nested `users` object is normalised as a profile: trimmed name, `open_to_work`
// given as `is_open_to_work`, full key set. A non-object `jobs` and a null `users` are kept as
// they are.
void TestJobContract::normalisesApplications()
{
    const ProfilesById profiles = companyProfiles();
    const QList<QJsonObject> rows = normalizeApplications(
        {object(R"({"id":"a1","status":" Interviewing ","jobs":{"company_id":"c1","status":"closed"},
                 "users":{"id":"w1","full_name":" Wu ","open_to_work":true}})"),
         object(R"({"id":"a2","status":"withdrawn","jobs":"not a map","users":null})")},
        profiles);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].value("status"), QJsonValue("interview"));
    const QJsonObject job = rows[0].value("jobs").toObject();
    QCOMPARE(job.value("company_name"), QJsonValue("Acme"));
    QCOMPARE(job.value("job_status"), QJsonValue("closed"));
    const QJsonObject user = rows[0].value("users").toObject();
    QCOMPARE(user.size(), 47);
    QCOMPARE(user.value("full_name"), QJsonValue("Wu"));
    QCOMPARE(user.value("is_open_to_work"), QJsonValue(true));
    // "withdrawn" is not one of the known statuses, so it falls back to "applied".
    QCOMPARE(rows[1].value("status"), QJsonValue("applied"));
    QCOMPARE(rows[1].value("jobs"), QJsonValue("not a map"));
    QCOMPARE(rows[1].value("users"), QJsonValue(QJsonValue::Null));
    QCOMPARE(rows[1].value("id"), QJsonValue("a2"));
}

// The async forms: what the synchronous ones give, for a list long enough that a worker is
// sure to be busy with it, and the caller resumes on its own thread.
void TestJobContract::asyncFormsGiveTheSameRowsOnTheCallingThread()
{
    QList<QJsonObject> profileRows;
    QList<QJsonObject> jobs;
    QList<QJsonObject> applications;
    for (int i = 0; i < 2000; ++i) {
        // Every seventh profile has an empty name, so the email is used. The ids repeat every 50
        // rows, so later rows replace earlier ones in the index.
        profileRows.append(QJsonObject{{"id", QStringLiteral("c%1").arg(i % 50)},
                                       {"full_name", i % 7 ? QStringLiteral(" Firma %1 ").arg(i) : QString()},
                                       {"email", "hr@example.com"}});
        // Company ids run up to c59, so c50 to c59 match no profile. Every ninth job has a numeric
        // company id instead of a text one.
        const QJsonObject job{{"id", QStringLiteral("j%1").arg(i)},
                              {"company_id", i % 9 ? QJsonValue(QStringLiteral("c%1").arg(i % 60)) : QJsonValue(i)},
                              {"status", i % 3 ? " Closed " : "open"},
                              {"remote", i % 4 ? "onsite" : "Télétravail"},
                              {"employment_type", " Full-time "},
                              {"lat", i % 2 ? QJsonValue(40.5) : QJsonValue(" 41.25 ")},
                              {"lng", "29"}};
        jobs.append(job);
        applications.append(QJsonObject{{"id", QStringLiteral("a%1").arg(i)},
                                        {"status", i % 5 ? "Offer" : "interviewing"},
                                        {"jobs", job},
                                        {"users", profileRows.last()}});
    }
    const ProfilesById profiles = indexProfilesById(profileRows);
    QThread* const caller = QThread::currentThread();
    // Wraps a task and, after it finishes, checks that it resumed on the thread that started it.
    // Throwing makes the waitForTask below fail instead of returning the rows.
    const auto resumedHere = [caller](auto task) -> QCoro::Task<typename decltype(task)::value_type> {
        auto result = co_await std::move(task);
        if (QThread::currentThread() != caller) {
            throw std::runtime_error("resumed on another thread");
        }
        co_return result;
    };
    // Each async form must give exactly what its synchronous form gives for the same input.
    QCOMPARE(testing::waitForTask(resumedHere(indexProfilesByIdAsync(profileRows))), profiles);
    QCOMPARE(testing::waitForTask(resumedHere(normalizeJobsAsync(jobs, profiles))), normalizeJobs(jobs, profiles));
    QCOMPARE(testing::waitForTask(resumedHere(normalizeApplicationsAsync(applications, profiles))),
             normalizeApplications(applications, profiles));
}

// The profile is matched by the text form of `user_id`, so the number 5 finds profile "5".
void TestJobContract::attachesProfilesByUserId()
{
    const ProfilesById profiles
        = indexProfilesById({object(R"({"id":"w1","full_name":"Wu"})"), object(R"({"id":"5","full_name":"Five"})")});
    const QJsonObject unmatched = object(R"({"id":"a2","user_id":"nobody"})");
    const QList<QJsonObject> rows = attachProfilesToApplications(
        {object(R"({"id":"a1","user_id":"w1"})"), unmatched, object(R"({"id":"a3","user_id":5})")}, profiles);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].value("users").toObject().value("full_name"), QJsonValue("Wu"));
    // An application with no matching profile is returned unchanged, with no `users` key added.
    QCOMPARE(rows[1], unmatched);
    QVERIFY(!rows[1].contains("users"));
    QCOMPARE(rows[2].value("users").toObject().value("full_name"), QJsonValue("Five"));
    QCOMPARE(rows[2].value("id"), QJsonValue("a3"));
}

// Statuses are trimmed and matched without case, and "interviewing" counts as "interview".
// Anything unknown, whether absent or a number, is "applied" with the applied colour.
void TestJobContract::applicationStatus_data()
{
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<QString>("word");
    QTest::addColumn<StatusPresentation>("presentation");
    const StatusPresentation applied{ColorCode::applied, "Applied"};
    QTest::newRow("Interviewing with spaces")
        << QJsonValue(" Interviewing ") << "interview" << StatusPresentation{ColorCode::interview, "Interview"};
    QTest::newRow("interview") << QJsonValue("interview") << "interview"
                               << StatusPresentation{ColorCode::interview, "Interview"};
    QTest::newRow("OFFER") << QJsonValue("OFFER") << "offer" << StatusPresentation{ColorCode::offer, "Offer"};
    QTest::newRow("rejected") << QJsonValue("rejected") << "rejected"
                              << StatusPresentation{ColorCode::rejected, "Rejected"};
    QTest::newRow("withdrawn") << QJsonValue("withdrawn") << "applied" << applied;
    QTest::newRow("pending") << QJsonValue("pending") << "applied" << applied;
    QTest::newRow("absent") << QJsonValue() << "applied" << applied;
    QTest::newRow("number") << QJsonValue(2) << "applied" << applied;
}

void TestJobContract::applicationStatus()
{
    QFETCH(QJsonValue, status);
    QFETCH(QString, word);
    QFETCH(StatusPresentation, presentation);
    QCOMPARE(normalizeApplicationStatus(status), word);
    QVERIFY(normalizeApplicationStatusPresentation(status) == presentation);
}

void TestJobContract::jobStatusPresentation()
{
    // A closed job is shown with the rejected colour and an open one with the offer colour. The
    // input is trimmed and matched without case.
    QVERIFY((normalizeJobStatusPresentation("closed") == StatusPresentation{ColorCode::rejected, "Closed"}));
    QVERIFY((normalizeJobStatusPresentation("open") == StatusPresentation{ColorCode::offer, "Open"}));
    QVERIFY((normalizeJobStatusPresentation(" Closed ") == StatusPresentation{ColorCode::rejected, "Closed"}));
    // Pins the numeric values of two colour codes.
    QCOMPARE(int(ColorCode::applied), 0);
    QCOMPARE(int(ColorCode::rejected), 3);
}

// Every list starts with "All". Categories are trimmed, blank or non-string ones are dropped,
// repeats appear once, and the rest are sorted by code unit, so "Design" comes before "admin" ('D'
// < 'a'). Employment types and work modes always include the defaults. New values are merged in
// sorted order. Known modes are normalised ("ONSITE" merges into "On-site"), an unknown mode such
// as "hybrid" is kept, and a blank mode is dropped.
void TestJobContract::filterOptions_data()
{
    QTest::addColumn<QString>("jobs");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("employmentTypes");
    QTest::addColumn<QStringList>("workModes");
    QTest::newRow("no jobs") << "[]" << QStringList{"All"}
                             << QStringList{"All", "Contract", "Freelance", "Full-time", "Part-time"}
                             << QStringList{"All", "On-site", "Remote"};
    QTest::newRow("code-unit order and repeats once")
        << R"([{"category":"Design"},{"category":" admin"},{"category":"Design"},
            {"category":"  "},{"category":4}])"
        << QStringList{"All", "Design", "admin"}
        << QStringList{"All", "Contract", "Freelance", "Full-time", "Part-time"}
        << QStringList{"All", "On-site", "Remote"};
    QTest::newRow("new types and modes") << R"([{"employment_type":" Internship ","remote":"hybrid"},
            {"employment_type":"Full-time","remote":"ONSITE"},{"remote":" "}])"
                                         << QStringList{"All"} << QStringList{"All",       "Contract",   "Freelance",
                                                                              "Full-time", "Internship", "Part-time"}
                                         << QStringList{"All", "On-site", "Remote", "hybrid"};
}

void TestJobContract::filterOptions()
{
    QFETCH(QString, jobs);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, employmentTypes);
    QFETCH(QStringList, workModes);
    // rowsOf turns the JSON array into the list of row objects that the builder takes.
    const WorkerJobFilterOptions options = buildWorkerJobFilterOptions(rowsOf(json(jobs).toArray()));
    QCOMPARE(options.categories, categories);
    QCOMPARE(options.employmentTypes, employmentTypes);
    QCOMPARE(options.workModes, workModes);
}

// The label is built from the address map. The first locality is taken, with city before town and
// village. County is the fallback, and state is not used. Country is appended when present. An
// address map that is present but empty gives an empty label. Without a map, or when `address` is
// not an object, the display name is split on commas and blank parts are dropped. One part gives
// that part. Three or more give the first and last parts ("Moda, Istanbul"). Commas alone give the
// whole text. There is no result when the display name is missing or blank, or when a coordinate
// cannot be read.
void TestJobContract::geocoderResult_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lng");
    QTest::newRow("city and country") << R"({"lat":"41.0","lon":"29.0","display_name":"Kadikoy, Istanbul, Turkiye",
            "address":{"city":"Istanbul","town":"T","country":"Turkiye"}})"
                                      << true << "Istanbul, Turkiye" << 41.0 << 29.0;
    QTest::newRow("county and country")
        << R"({"lat":1,"lon":2,"display_name":"X","address":{"county":"Kent","country":"UK"}})" << true << "Kent, UK"
        << 1.0 << 2.0;
    QTest::newRow("village before state")
        << R"({"lat":1,"lon":2,"display_name":"X","address":{"state":"S","village":" V "}})" << true << "V" << 1.0
        << 2.0;
    QTest::newRow("only country") << R"({"lat":1,"lon":2,"display_name":"X","address":{"country":"TR"}})" << true
                                  << "TR" << 1.0 << 2.0;
    QTest::newRow("empty address map") << R"({"lat":1,"lon":2,"display_name":"X","address":{}})" << true << "" << 1.0
                                       << 2.0;
    QTest::newRow("three parts without address")
        << R"({"lat":1,"lon":2,"display_name":"Moda, Kadikoy ,, Istanbul"})" << true << "Moda, Istanbul" << 1.0 << 2.0;
    QTest::newRow("one part") << R"({"lat":1,"lon":2,"display_name":" Izmir ","address":"x"})" << true << "Izmir" << 1.0
                              << 2.0;
    QTest::newRow("only commas") << R"({"lat":1,"lon":2,"display_name":", ,"})" << true << ", ," << 1.0 << 2.0;
    // `lng` is accepted when `lon` is missing, and coordinate text is trimmed.
    QTest::newRow("lng when no lon") << R"({"lat":1,"lng":" 3.5 ","display_name":"X"})" << true << "X" << 1.0 << 3.5;
    QTest::newRow("no display name") << R"({"lat":1,"lon":2})" << false << "" << 0.0 << 0.0;
    QTest::newRow("blank display name") << R"({"lat":1,"lon":2,"display_name":"  "})" << false << "" << 0.0 << 0.0;
    QTest::newRow("lat not a number") << R"({"lat":"x","lon":2,"display_name":"X"})" << false << "" << 0.0 << 0.0;
    QTest::newRow("no lon") << R"({"lat":1,"display_name":"X"})" << false << "" << 0.0 << 0.0;
}

void TestJobContract::geocoderResult()
{
    QFETCH(QString, result);
    QFETCH(bool, present);
    QFETCH(QString, label);
    QFETCH(double, lat);
    QFETCH(double, lng);
    const auto place = normalizeJobLocationSelection(object(result));
    QCOMPARE(place.has_value(), present);
    if (!present) {
        return;
    }
    // In every present case, both the display name and the address equal the trimmed
    // `display_name`.
    const QString displayName = object(result).value("display_name").toString().trimmed();
    QCOMPARE(place->displayName, displayName);
    QCOMPARE(place->address, displayName);
    QCOMPARE(place->locationLabel, label);
    QCOMPARE(place->lat, lat);
    QCOMPARE(place->lng, lng);
}

// The address is trimmed and falls back to the location when blank. The label is the trimmed
// location. Coordinates come from either the short or the long columns. A blank location, a
// missing coordinate or no job at all gives no place.
void TestJobContract::jobPlace_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("label");
    QTest::newRow("address and location")
        << R"({"lat":41,"lng":29,"location":" Kadikoy ","address":" Moda Cd. 1 "})" << true << "Moda Cd. 1"
        << "Kadikoy";
    QTest::newRow("location when no address")
        << R"({"latitude":"41","longitude":"29","location":"Kadikoy","address":" "})" << true << "Kadikoy"
        << "Kadikoy";
    QTest::newRow("blank location") << R"({"lat":41,"lng":29,"location":"  "})" << false << ""
                                    << "";
    QTest::newRow("no lng") << R"({"lat":41,"location":"K"})" << false << ""
                            << "";
    QTest::newRow("no job") << "null" << false << ""
                            << "";
}

void TestJobContract::jobPlace()
{
    QFETCH(QString, job);
    QFETCH(bool, present);
    QFETCH(QString, address);
    QFETCH(QString, label);
    const QJsonValue value = json(job);
    // A non-object literal, here null, is passed as an absent job.
    const auto place
        = jobLocationSelectionFromJob(value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt);
    QCOMPARE(place.has_value(), present);
    if (present) {
        QCOMPARE(place->address, address);
        QCOMPARE(place->displayName, address);
        QCOMPARE(place->locationLabel, label);
        QCOMPARE(place->lat, 41.0);
        QCOMPARE(place->lng, 29.0);
    }
}

void TestJobContract::placeToJobColumns()
{
    // The place is built in field order: address, display name, lat, lng, location label.
    const JobLocationSelection place{"Moda Cd. 1, Istanbul", "Display", 41.5, 29.25, "Kadikoy"};
    // The payload keeps the address, the coordinates, and the label under `location`. The display
    // name is not stored.
    QCOMPARE(compact(jobLocationSelectionToPayload(place)),
             compact(json(R"({"location":"Kadikoy","address":"Moda Cd. 1, Istanbul","lat":41.5,"lng":29.25})")));
    // A stored place reads back as the same place (its display name is its address).
    QJsonObject job = jobLocationSelectionToPayload(place);
    const auto back = jobLocationSelectionFromJob(job);
    QVERIFY(back);
    QCOMPARE(back->address, place.address);
    QCOMPARE(back->displayName, place.address);
    QCOMPARE(back->locationLabel, place.locationLabel);
}
#endif

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestJobContract)
#include "tst_job_contract.moc"
