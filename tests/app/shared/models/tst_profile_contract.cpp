// The profile row contract: the normalised 47-key profile, the upsert and update payloads, the
// avatar address and initial.
#include "shared/models/profile_contract.h"
#include "shared/models/row_value_rules.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QtTest>

using namespace talvine;

// Registers UserProfileUpdate with the meta-type system so that
// QTest::addColumn<UserProfileUpdate> and QFETCH can carry whole update structs through the data
// table.
Q_DECLARE_METATYPE(talvine::UserProfileUpdate)

namespace {

// Parses a JSON text from a test table with rowrules::decodeJsonValue and accepts any JSON value,
// not only objects, so scalar expectations such as "7", "null" or "[]" can be written as plain
// literals.
QJsonValue json(const QString& literal)
{
    const auto value = rowrules::decodeJsonValue(literal.toUtf8());
    // A mistyped literal aborts the whole run and prints the offending text. A silently empty
    // value could otherwise make a row pass or fail for the wrong reason.
    if (!value) {
        qFatal("bad JSON literal in test table: %s", qPrintable(literal));
    }
    return *value;
}

// Gives one comparable string form for any value. The value is wrapped in a one-element array
// because a QJsonDocument holds only an array or an object, so 3000 comes out as "[3000]". Both
// sides go through the same wrapper, and QJsonObject keeps its keys sorted, so member order in
// expected literals does not matter.
QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// The 47 distinct keys every normalised profile must carry. everyKeyIsAlwaysPresent checks each of
// them and also checks the count 47, so a new key needs both this list and that count changed.
const QStringList kProfileKeys{"id",
                               "email",
                               "full_name",
                               "avatar_url",
                               "role",
                               "phone",
                               "city",
                               "country",
                               "gender",
                               "profession",
                               "skills",
                               "experience_level",
                               "employment_type",
                               "expected_salary",
                               "is_open_to_work",
                               "open_to_work",
                               "cv_url",
                               "passport_url",
                               "id_card_url",
                               "birth_cert_url",
                               "criminal_record_url",
                               "school_diploma_url",
                               "registration_doc_url",
                               "industry",
                               "company_industry",
                               "website",
                               "company_website",
                               "about",
                               "portfolio_desc",
                               "portfolio_headline",
                               "description",
                               "company_type",
                               "actively_hiring",
                               "contact_person",
                               "languages",
                               "driving_licenses",
                               "flexibility",
                               "qualities",
                               "work_auth_status",
                               "availability",
                               "location_pref",
                               "portfolio",
                               "portfolio_items",
                               "portfolio_links",
                               "documents",
                               "updated_at",
                               "created_at"};

// An empty cell in a table means no auth user at all and gives nullopt. Any other text is parsed
// and handed to AuthUserFields::fromUserJson; a non-object literal would reach it as an empty
// object through toObject.
std::optional<AuthUserFields> userFrom(const QString& literal)
{
    if (literal.isEmpty()) {
        return std::nullopt;
    }
    return AuthUserFields::fromUserJson(json(literal).toObject());
}

// Only the exact text "null" means that no row exists. "{}" is a present but empty row, so the
// tables can exercise both cases separately.
std::optional<QJsonObject> rowFrom(const QString& literal)
{
    if (literal == QLatin1String("null")) {
        return std::nullopt;
    }
    return json(literal).toObject();
}

// The timestamp is the current UTC time as ISO-8601 text with a trailing "Z".
void verifyNowTimestamp(const QJsonValue& value, const QDateTime& before)
{
    QVERIFY(value.isString());
    const QString text = value.toString();
    QVERIFY2(text.endsWith(QLatin1Char('Z')), qPrintable(text));
    // Parsing with milliseconds accepts the fractional part that a payload timestamp may carry.
    // The spec check below then lets through only a result that parsed as UTC.
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    QVERIFY(parsed.isValid());
    QCOMPARE(parsed.timeSpec(), Qt::UTC);
    // The window runs from just before the payload was built until this check, with one
    // millisecond of slack at each edge.
    QVERIFY(parsed >= before.addMSecs(-1));
    QVERIFY(parsed <= QDateTime::currentDateTimeUtc().addMSecs(1));
}

}  // namespace

// A QtTest suite. Each *_data slot fills a table, and the slot of the same name without the suffix
// runs once per row, reading the columns by name with QFETCH, so column names and types must match
// between the two.
class TestProfileContract : public QObject {
    Q_OBJECT

private slots:
    void everyKeyIsAlwaysPresent_data();
    void everyKeyIsAlwaysPresent();

    void normalisedKey_data();
    void normalisedKey();

    // Has no table: it checks the profile built from an auth user when no row exists.
    void authUserAloneGivesItsOwnFields();

    void upsertPayload_data();
    void upsertPayload();

    void updatePayloadWritesOnlyPassedArguments_data();
    void updatePayloadWritesOnlyPassedArguments();

    void avatarUrl_data();
    void avatarUrl();

    void avatarLabel_data();
    void avatarLabel();
};

// moc cannot read raw string literals, so the slot bodies stay out of its sight.
#ifndef Q_MOC_RUN
void TestProfileContract::everyKeyIsAlwaysPresent_data()
{
    // Holds JSON text that rowFrom turns into a row, or into no row for "null".
    QTest::addColumn<QString>("row");
    QTest::newRow("no row") << "null";
    QTest::newRow("empty row") << "{}";
    // Every value here has the wrong JSON kind for its key, and salary_expectation is the column
    // the salary is read from. The test expects the same defaults as for no row, so wrong kinds
    // must fall back rather than leak through or remove keys.
    QTest::newRow("wrong kinds everywhere") << R"({"id":null,"email":5,"full_name":[],"languages":{"a":1},"portfolio":7,
            "employment_type":true,"open_to_work":"true","contact_person":"x","documents":[1],
            "salary_expectation":"big","updated_at":{}})";
}

void TestProfileContract::everyKeyIsAlwaysPresent()
{
    QFETCH(QString, row);
    const QJsonObject profile = normalizeUserProfileRow(rowFrom(row));
    // Checking the size as well as the 47 contains checks shows both that no key is missing and
    // that no extra key appears, because the listed keys are all distinct.
    QCOMPARE(profile.size(), 47);
    for (const QString& key : kProfileKeys) {
        QVERIFY2(profile.contains(key), qPrintable(key));
    }
    // These seven list keys default to an empty array, never to null, even when the row holds a
    // non-list such as an object for languages or true for employment_type.
    for (const char* list : {"employment_type", "languages", "driving_licenses", "flexibility", "qualities",
                             "portfolio_items", "portfolio_links"}) {
        QCOMPARE(profile.value(list), QJsonValue(QJsonArray()));
    }
    // full_name is never null and falls back to "User". The two flags default to false, while id
    // and expected_salary stay null.
    QCOMPARE(profile.value("full_name"), QJsonValue("User"));
    QCOMPARE(profile.value("is_open_to_work"), QJsonValue(false));
    QCOMPARE(profile.value("actively_hiring"), QJsonValue(false));
    QCOMPARE(profile.value("id"), QJsonValue(QJsonValue::Null));
    QCOMPARE(profile.value("expected_salary"), QJsonValue(QJsonValue::Null));
}

// One key of the normalised profile for a row and an optional auth user.
void TestProfileContract::normalisedKey_data()
{
    QTest::addColumn<QString>("row");
    // Per the column comment, an empty cell leaves the auth user out; userFrom turns it into
    // nullopt.
    QTest::addColumn<QString>("user");  // auth user JSON, empty for none
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Names and their fallbacks.
    QTest::newRow("metadata name trimmed") << "null"
                                           << R"({"id":"u1","user_metadata":{"name":"  Ada  "}})"
                                           << "full_name"
                                           << R"("Ada")";
    // With no name in the row or in the metadata, the name is the part of the auth e-mail before
    // "@".
    QTest::newRow("e-mail prefix") << "null"
                                   << R"({"id":"u1","email":"kim@example.com"})"
                                   << "full_name"
                                   << R"("kim")";
    QTest::newRow("no name at all") << "null"
                                    << R"({"id":"u1"})"
                                    << "full_name"
                                    << R"("User")";
    // The name is chosen in this order: a non-blank row full_name, then metadata full_name, then
    // metadata name, then the e-mail prefix, then "User". A row name of only spaces counts as
    // absent, and each text is trimmed.
    QTest::newRow("blank row name falls back to metadata") << R"({"full_name":"   "})"
                                                           << R"({"id":"u1","user_metadata":{"full_name":"Grace"}})"
                                                           << "full_name"
                                                           << R"("Grace")";
    // Metadata full_name wins over metadata name when both are present.
    QTest::newRow("metadata full_name before name") << "{}"
                                                    << R"({"id":"u1","user_metadata":{"full_name":"A","name":"B"}})"
                                                    << "full_name"
                                                    << R"("A")";
    // A non-blank row name beats any metadata, and it is trimmed too.
    QTest::newRow("row name wins") << R"({"full_name":" Lin "})"
                                   << R"({"id":"u1","user_metadata":{"name":"B"}})"
                                   << "full_name"
                                   << R"("Lin")";

    // Id, e-mail, avatar and role.
    QTest::newRow("id as stored") << R"({"id":" u 1 "})"
                                  << ""
                                  << "id"
                                  << R"(" u 1 ")";
    // Unlike names, id is neither trimmed (see the row above) nor turned into text, so a numeric
    // id stays the JSON number 7.
    QTest::newRow("numeric id kept") << R"({"id":7})"
                                     << ""
                                     << "id"
                                     << "7";
    // The auth id is used only because the row's id is null.
    QTest::newRow("auth id when the row has none") << R"({"id":null})"
                                                   << R"({"id":"auth"})"
                                                   << "id"
                                                   << R"("auth")";
    // A blank row e-mail falls back to the auth e-mail, which is trimmed here, unlike in the
    // upsert payload.
    QTest::newRow("auth e-mail") << R"({"email":" "})"
                                 << R"({"id":"u","email":" a@b.c "})"
                                 << "email"
                                 << R"("a@b.c")";
    // An empty avatar_url counts as missing, so the metadata avatar is taken.
    QTest::newRow("metadata avatar") << R"({"avatar_url":""})"
                                     << R"({"id":"u","user_metadata":{"avatar_url":"https://x/a.png"}})"
                                     << "avatar_url"
                                     << R"("https://x/a.png")";
    // A blank row role falls back to the metadata role, trimmed to "company".
    QTest::newRow("blank row role falls back to metadata") << R"({"role":" "})"
                                                           << R"({"id":"u","user_metadata":{"role":" company "}})"
                                                           << "role"
                                                           << R"("company")";
    // A non-text role with no metadata role gives null, not the text "3".
    QTest::newRow("no role") << R"({"role":3})"
                             << R"({"id":"u"})"
                             << "role"
                             << "null";

    // Flags count only the JSON true.
    QTest::newRow("open_to_work true") << R"({"open_to_work":true})"
                                       << ""
                                       << "is_open_to_work"
                                       << "true";
    // The row's open_to_work column feeds both open_to_work and is_open_to_work.
    QTest::newRow("open_to_work mirrored") << R"({"open_to_work":true})"
                                           << ""
                                           << "open_to_work"
                                           << "true";
    // Only the JSON true counts: the text "true" and the number 1 both give false.
    QTest::newRow("open_to_work text true") << R"({"open_to_work":"true"})"
                                            << ""
                                            << "open_to_work"
                                            << "false";
    QTest::newRow("open_to_work number 1") << R"({"open_to_work":1})"
                                           << ""
                                           << "is_open_to_work"
                                           << "false";
    // The row's own is_open_to_work column is not read, so true there still gives false.
    QTest::newRow("only is_open_to_work in the row") << R"({"is_open_to_work":true})"
                                                     << ""
                                                     << "is_open_to_work"
                                                     << "false";
    // actively_hiring is read from its own column under the same JSON-true rule.
    QTest::newRow("actively_hiring true") << R"({"actively_hiring":true})"
                                          << ""
                                          << "actively_hiring"
                                          << "true";

    // Lists.
    QTest::newRow("languages as JSON text") << R"({"languages":"[\"English\", \"  \", 3]"})"
                                            << ""
                                            << "languages"
                                            << R"(["English"])";
    // Text that is not a JSON array is split at commas and each part is trimmed, giving two items
    // here. In the JSON-text row above, blank and non-text items are dropped, leaving only
    // "English".
    QTest::newRow("languages as plain text") << R"({"languages":"English, Turkish"})"
                                             << ""
                                             << "languages"
                                             << R"(["English","Turkish"])";
    // The text "42" does not give the item "42"; the expected result is an empty list.
    QTest::newRow("languages as the text 42") << R"({"languages":"42"})"
                                              << ""
                                              << "languages"
                                              << "[]";
    // driving_licenses is read from the singular column driving_license, and its items are
    // trimmed.
    QTest::newRow("driving licences column") << R"({"driving_license":["B"," C "]})"
                                             << ""
                                             << "driving_licenses"
                                             << R"(["B","C"])";
    // qualities comes from the personal_qualities column, where the text is comma-split just like
    // languages.
    QTest::newRow("qualities column") << R"({"personal_qualities":"calm,kind"})"
                                      << ""
                                      << "qualities"
                                      << R"(["calm","kind"])";
    // null items inside a stored list are dropped.
    QTest::newRow("employment types") << R"({"employment_type":["Full-time",null]})"
                                      << ""
                                      << "employment_type"
                                      << R"(["Full-time"])";

    // Salary.
    QTest::newRow("salary fraction") << R"({"salary_expectation":2500.9})"
                                     << ""
                                     << "expected_salary"
                                     << "2500";
    // Salary is taken from salary_expectation. The number 2500.9 above is cut to 2500, and the
    // text "3000" is read as a number.
    QTest::newRow("salary text") << R"({"salary_expectation":"3000"})"
                                 << ""
                                 << "expected_salary"
                                 << "3000";
    // A map is read through its amount member, which may itself be text.
    QTest::newRow("salary amount map") << R"({"salary_expectation":{"amount":"4000"}})"
                                       << ""
                                       << "expected_salary"
                                       << "4000";
    // Text with a non-digit suffix gives null rather than the leading digits.
    QTest::newRow("salary 4k") << R"({"salary_expectation":"4k"})"
                               << ""
                               << "expected_salary"
                               << "null";
    // The expected_salary column itself is ignored, so only salary_expectation can set the key.
    QTest::newRow("expected_salary column is not read") << R"({"expected_salary":100})"
                                                        << ""
                                                        << "expected_salary"
                                                        << "null";

    // Maps.
    QTest::newRow("contact person JSON text") << R"({"contact_person":"{\"name\":\"Ali\"}"})"
                                              << ""
                                              << "contact_person"
                                              << R"({"name":"Ali"})";
    // contact_person given as JSON text is decoded only when it holds an object. List text and
    // unparseable text both give null.
    QTest::newRow("contact person list text") << R"({"contact_person":"[1]"})"
                                              << ""
                                              << "contact_person"
                                              << "null";
    QTest::newRow("contact person invalid text") << R"({"contact_person":"{oops"})"
                                                 << ""
                                                 << "contact_person"
                                                 << "null";
    // A documents value that is already a map is passed through unchanged.
    QTest::newRow("documents map") << R"({"documents":{"cv":"x"}})"
                                   << ""
                                   << "documents"
                                   << R"({"cv":"x"})";

    // Alternative column names.
    QTest::newRow("industry from company_industry") << R"({"company_industry":" Energy "})"
                                                    << ""
                                                    << "industry"
                                                    << R"("Energy")";
    // industry and company_industry each fall back to the other, both trimmed. The next row shows
    // that a blank company_industry counts as missing.
    QTest::newRow("company_industry from itself") << R"({"company_industry":" Energy "})"
                                                  << ""
                                                  << "company_industry"
                                                  << R"("Energy")";
    QTest::newRow("company_industry from industry") << R"({"industry":"Retail","company_industry":" "})"
                                                    << ""
                                                    << "company_industry"
                                                    << R"("Retail")";
    // website takes company_website when website is missing. The next row shows that
    // company_website prefers its own column when both are filled.
    QTest::newRow("website from company_website") << R"({"company_website":"https://a.b"})"
                                                  << ""
                                                  << "website"
                                                  << R"("https://a.b")";
    QTest::newRow("company_website prefers itself") << R"({"website":"w","company_website":"cw"})"
                                                    << ""
                                                    << "company_website"
                                                    << R"("cw")";
    // criminal_record_url and registration_doc_url also accept the alternative column names used
    // in these two rows.
    QTest::newRow("criminal record alternative") << R"({"criminal_record_doc_url":"https://d/c.pdf"})"
                                                 << ""
                                                 << "criminal_record_url"
                                                 << R"("https://d/c.pdf")";
    QTest::newRow("registration alternative") << R"({"company_reg_doc_url":"r"})"
                                              << ""
                                              << "registration_doc_url"
                                              << R"("r")";

    // Portfolio object, as a map or as JSON text.
    QTest::newRow("portfolio text about")
        << R"({"portfolio":"{\"about\":\" Builder \",\"links\":\"a.com, b.com\",\"extra\":1}"})"
        << ""
        << "portfolio_desc"
        << R"("Builder")";
    // portfolio may be stored as JSON text. Its about member becomes portfolio_desc, trimmed, and
    // its links text is comma-split into portfolio_links.
    QTest::newRow("portfolio links from text") << R"({"portfolio":"{\"links\":\"a.com, b.com\"}"})"
                                               << ""
                                               << "portfolio_links"
                                               << R"(["a.com","b.com"])";
    // The portfolio key keeps the whole decoded object, unknown members such as extra included.
    // compact sorts keys on both sides, so the literal's order is free.
    QTest::newRow("portfolio keeps every member") << R"({"portfolio":{"headline":"H","extra":1}})"
                                                  << ""
                                                  << "portfolio"
                                                  << R"({"extra":1,"headline":"H"})";
    // The headline is copied into portfolio_headline with spaces trimmed.
    QTest::newRow("portfolio headline") << R"({"portfolio":{"headline":" H "}})"
                                        << ""
                                        << "portfolio_headline"
                                        << R"("H")";
    // projects is copied unchanged into portfolio_items, keeping the non-object 3, unlike the
    // filtered lists above.
    QTest::newRow("portfolio projects as stored") << R"({"portfolio":{"projects":[{"title":"T"},3]}})"
                                                  << ""
                                                  << "portfolio_items"
                                                  << R"([{"title":"T"},3])";
    // A top-level portfolio_links column is ignored; links come only from inside portfolio.
    QTest::newRow("portfolio_links column is not read") << R"({"portfolio_links":["x"]})"
                                                        << ""
                                                        << "portfolio_links"
                                                        << "[]";
    // Portfolio text that decodes to an array, not an object, gives null.
    QTest::newRow("no portfolio") << R"({"portfolio":"[]"})"
                                  << ""
                                  << "portfolio"
                                  << "null";

    // Plain texts.
    QTest::newRow("skills stay one text") << R"({"skills":" welding, tiling "})"
                                          << ""
                                          << "skills"
                                          << R"("welding, tiling")";
    // Text keys accept only JSON strings, so a numeric phone gives null rather than its digits.
    // The row above shows skills stays one trimmed text and is not split.
    QTest::newRow("number in a text column") << R"({"phone":5551234})"
                                             << ""
                                             << "phone"
                                             << "null";
    // Timestamps are trimmed but not reformatted.
    QTest::newRow("updated_at trimmed") << R"({"updated_at":" 2024-05-01T10:00:00Z "})"
                                        << ""
                                        << "updated_at"
                                        << R"("2024-05-01T10:00:00Z")";
}

void TestProfileContract::normalisedKey()
{
    QFETCH(QString, row);
    QFETCH(QString, user);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Every row also checks the size, so the 47-key shape is checked with an auth user present as
    // well.
    const QJsonObject profile = normalizeUserProfileRow(rowFrom(row), userFrom(user));
    QCOMPARE(profile.size(), 47);
    // Comparing through compact keeps kinds apart: the number 7 and the text "7" give different
    // strings.
    QCOMPARE(compact(profile.value(key)), compact(json(expected)));
}

void TestProfileContract::authUserAloneGivesItsOwnFields()
{
    const auto user = userFrom(
        R"({"id":"u9","email":"zoe@x.io","user_metadata":{"avatar_url":"https://a/z.png","role":"worker"}})");
    // With no row at all, the auth user supplies id and e-mail, the name from the e-mail prefix,
    // and avatar and role from its metadata. Keys it cannot fill, such as city, stay null.
    const QJsonObject profile = normalizeUserProfileRow(std::nullopt, user);
    QCOMPARE(profile.value("id"), QJsonValue("u9"));
    QCOMPARE(profile.value("email"), QJsonValue("zoe@x.io"));
    QCOMPARE(profile.value("full_name"), QJsonValue("zoe"));
    QCOMPARE(profile.value("avatar_url"), QJsonValue("https://a/z.png"));
    QCOMPARE(profile.value("role"), QJsonValue("worker"));
    QCOMPARE(profile.value("city"), QJsonValue(QJsonValue::Null));
}

void TestProfileContract::upsertPayload_data()
{
    QTest::addColumn<QString>("user");
    // updated_at is left out of expected because upsertPayload removes it and checks it as a
    // current timestamp.
    QTest::addColumn<QString>("expected");  // without updated_at
    // Names, avatar and role from metadata are trimmed, while the e-mail is copied as given.
    QTest::newRow("metadata names and avatar")
        << R"({"id":"u1","email":"a@b.c","user_metadata":{"full_name":" Ada ","avatar_url":" https://x/a ","role":" worker "}})"
        << R"({"id":"u1","email":"a@b.c","full_name":"Ada","avatar_url":"https://x/a","role":"worker"})";
    // The e-mail keeps its leading space in the payload, yet the name prefix comes out as "kim"
    // without it. A non-text avatar gives null.
    QTest::newRow("e-mail prefix, e-mail unchanged")
        << R"({"id":"u2","email":" kim@x.org","user_metadata":{"avatar_url":3}})"
        << R"({"id":"u2","email":" kim@x.org","full_name":"kim","avatar_url":null,"role":null})";
    // No e-mail gives an e-mail of null and the name "User".
    QTest::newRow("no e-mail") << R"({"id":"u3"})"
                               << R"({"id":"u3","email":null,"full_name":"User","avatar_url":null,"role":null})";
    // An empty e-mail stays the empty text rather than null, and the metadata name is used.
    QTest::newRow("empty e-mail stays empty")
        << R"({"id":"u4","email":"","user_metadata":{"name":"N"}})"
        << R"({"id":"u4","email":"","full_name":"N","avatar_url":null,"role":null})";
}

void TestProfileContract::upsertPayload()
{
    QFETCH(QString, user);
    QFETCH(QString, expected);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // Each row's user cell is non-empty, so the optional from userFrom holds a value here.
    QJsonObject payload = buildPublicUserUpsertPayload(*userFrom(user));
    // Six keys means the five in expected plus updated_at.
    QCOMPARE(payload.size(), 6);
    // take removes updated_at, so the remaining object can be compared exactly against a fixed
    // literal.
    verifyNowTimestamp(payload.take("updated_at"), before);
    QCOMPARE(compact(payload), compact(json(expected)));
}

void TestProfileContract::updatePayloadWritesOnlyPassedArguments_data()
{
    // Rows build UserProfileUpdate with designated initialisers. Per the test name, members left
    // unset add no key, so only the given fields are written.
    QTest::addColumn<UserProfileUpdate>("fields");
    QTest::addColumn<QString>("expected");  // without updated_at
    // With nothing set, only updated_at is written, so the rest is "{}".
    QTest::newRow("no arguments") << UserProfileUpdate{} << "{}";
    // A blank text is written as an explicit null, which differs from leaving the key out.
    QTest::newRow("blank city") << UserProfileUpdate{.city = "   "} << R"({"city":null})";
    QTest::newRow("texts trimmed") << UserProfileUpdate{.fullName = " Ada ", .website = " w "}
                                   << R"({"full_name":"Ada","website":"w"})";
    // Every field is given as nullptr. The expected result shows the defaults a null takes: null
    // for texts, the salary and contact_person, false for both flags, and an empty array for each
    // list.
    QTest::newRow("everything null") << UserProfileUpdate{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}
                                     << R"({"full_name":null,"phone":null,"city":null,"country":null,"profession":null,
            "skills":null,"experience_level":null,"cv_url":null,"passport_url":null,
            "id_card_url":null,"birth_cert_url":null,"criminal_record_url":null,
            "school_diploma_url":null,"industry":null,"website":null,"description":null,
            "work_auth_status":null,"availability":null,"location_pref":null,
            "company_type":null,"registration_doc_url":null,"expected_salary":null,
            "is_open_to_work":false,"languages":[],"driving_licenses":[],"flexibility":[],
            "qualities":[],"portfolio_links":[],"actively_hiring":false,"contact_person":null})";
    // The text "true" gives false, and only the boolean true gives true, matching the rule for
    // rows.
    QTest::newRow("flags only for the boolean true")
        << UserProfileUpdate{.isOpenToWork = "true", .activelyHiring = true}
        << R"({"is_open_to_work":false,"actively_hiring":true})";
    // Salary text is trimmed and read as the integer 3000. "1500.50" is not an integer and gives
    // null, while a row's 2500.9 is cut to 2500.
    QTest::newRow("salary rule") << UserProfileUpdate{.expectedSalary = " 3000 "} << R"({"expected_salary":3000})";
    QTest::newRow("salary not an integer")
        << UserProfileUpdate{.expectedSalary = "1500.50"} << R"({"expected_salary":null})";
    // List items are trimmed and empty ones dropped. qualities as text is comma-split, and the
    // non-text 1 in portfolioLinks is dropped.
    QTest::newRow("lists") << UserProfileUpdate{.languages = QStringList{" en ", "", "tr"},
                                                .qualities = "calm, kind",
                                                .portfolioLinks = QJsonArray{"a", 1}}
                           << R"({"languages":["en","tr"],"qualities":["calm","kind"],
                               "portfolio_links":["a"]})";
    // contact person may be a map or JSON text holding an object; plain text such as "Ali" gives
    // null.
    QTest::newRow("contact person map") << UserProfileUpdate{.contactPerson = QJsonObject{{"name", "Ali"}}}
                                        << R"({"contact_person":{"name":"Ali"}})";
    QTest::newRow("contact person JSON text")
        << UserProfileUpdate{.contactPerson = R"({"name":"Ali"})"} << R"({"contact_person":{"name":"Ali"}})";
    QTest::newRow("contact person not a map")
        << UserProfileUpdate{.contactPerson = "Ali"} << R"({"contact_person":null})";
}

void TestProfileContract::updatePayloadWritesOnlyPassedArguments()
{
    QFETCH(UserProfileUpdate, fields);
    QFETCH(QString, expected);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // updated_at is checked first and removed, so it plays no part in the comparison below.
    QJsonObject payload = buildUserProfileUpdatePayload(fields);
    verifyNowTimestamp(payload.take("updated_at"), before);
    QCOMPARE(compact(payload), compact(json(expected)));
}

void TestProfileContract::avatarUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("updatedAt");
    // An empty expected cell stands for nullopt; avatarUrl maps nullopt to the empty text through
    // value_or.
    QTest::addColumn<QString>("expected");  // empty for none
    // v is the count of milliseconds since the epoch for the instant named by the first rows'
    // updatedAt texts. Times that parse as instants are turned into this number.
    const QString v = QString::number(QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    // A parseable time gives v=<milliseconds>, appended after the query items already present.
    QTest::newRow("version from an instant") << "https://cdn.example.com/a.png?size=64"
                                             << "2024-05-01T10:00:00Z"
                                             << "https://cdn.example.com/a.png?size=64&v=" + v;
    // A time without an offset is read as UTC, so it gives the same v.
    QTest::newRow("no offset is UTC") << "https://c/a.png"
                                      << "2024-05-01T10:00:00"
                                      << "https://c/a.png?v=" + v;
    // 12:00 at +02:00 is the same instant as 10:00 UTC. Of the fraction .123456, the expected
    // value adds 123 milliseconds.
    QTest::newRow("offset and microseconds") << "https://c/a.png"
                                             << "2024-05-01T12:00:00.123456+02:00"
                                             << "https://c/a.png?v=" + QString::number(v.toLongLong() + 123);
    // A space between date and time and the short offset "+00" also parse to the same instant.
    QTest::newRow("backend style offset") << "https://c/a.png"
                                          << "2024-05-01 10:00:00+00"
                                          << "https://c/a.png?v=" + v;
    // Text that does not parse as a time is trimmed and used as the version as it stands.
    QTest::newRow("text version used as is") << "https://c/a.png"
                                             << " abc "
                                             << "https://c/a.png?v=abc";
    // An existing v is replaced at its first position, the later duplicate is removed, and other
    // items keep their order.
    QTest::newRow("existing v replaced in place") << "https://c/a.png?v=1&size=64&v=2"
                                                  << "abc"
                                                  << "https://c/a.png?v=abc&size=64";
    // A blank updatedAt adds no version at all. The address is trimmed, and the existing %2B
    // escape is kept rather than decoded.
    QTest::newRow("no version") << " https://c/a.png?x=%2B "
                                << "  "
                                << "https://c/a.png?x=%2B";
    // The version text is percent-encoded in the query: the space becomes %20 and & becomes %26.
    QTest::newRow("version text encoded") << "https://c/a.png"
                                          << "a b&c"
                                          << "https://c/a.png?v=a%20b%26c";
    // A date that does not exist in the calendar is not an instant, so it is kept verbatim as
    // text.
    QTest::newRow("impossible date used as text") << "https://c/a.png"
                                                  << "2024-02-30"
                                                  << "https://c/a.png?v=2024-02-30";
    // A space in the path is encoded as %20.
    QTest::newRow("space in the path encoded") << "https://c/Ada Lovelace.png"
                                               << "abc"
                                               << "https://c/Ada%20Lovelace.png?v=abc";
    // A relative address, an address without a host and a blank address all give nullopt, whatever
    // updatedAt holds.
    QTest::newRow("relative address") << "avatar.png"
                                      << "abc"
                                      << "";
    QTest::newRow("no host") << "file:///tmp/a.png"
                             << ""
                             << "";
    QTest::newRow("blank") << "   "
                           << "abc"
                           << "";
}

void TestProfileContract::avatarUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, updatedAt);
    QFETCH(QString, expected);
    // Because of value_or, an expected empty text cannot tell nullopt apart from an empty string
    // result.
    QCOMPARE(normalizeAvatarUrl(address, updatedAt).value_or(QString()), expected);
}

void TestProfileContract::avatarLabel_data()
{
    QTest::addColumn<QString>("name");
    // An empty expected cell stands for nullopt.
    QTest::addColumn<QString>("expected");  // empty for none
    // Leading whitespace is skipped before the first character is taken.
    QTest::newRow("leading space and é") << QString::fromUtf8(" \xc3\xa9mile") << QString::fromUtf8("\xc3\x89");
    // A letter followed by a combining mark counts as one character and is returned whole, with
    // the base letter upper-cased.
    QTest::newRow("combining accent kept with its letter")
        << QString::fromUtf8("e\xcc\x81mile") << QString::fromUtf8("E\xcc\x81");
    // A joined emoji sequence counts as one character, so the whole sequence is the label.
    QTest::newRow("emoji sequence is one character")
        << QString::fromUtf8("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb Dev")
        << QString::fromUtf8("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb");
    // Upper-casing applies to the character as a whole and may lengthen it: one character here
    // gives the two letters "SS".
    QTest::newRow("upper-cased as a whole") << QString::fromUtf8("\xc3\x9f") << "SS";
    QTest::newRow("plain") << "ada"
                           << "A";
    // A name of only whitespace gives no label.
    QTest::newRow("blank") << " \t "
                           << "";
}

void TestProfileContract::avatarLabel()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(avatarLabelFromName(name).value_or(QString()), expected);
}
#endif

// Runs the suite with a core application and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestProfileContract)
#include "tst_profile_contract.moc"
