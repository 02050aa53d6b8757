// The settings screen on an overridden profile: which sections each role gets, what the read
// cards show, editing with Cancel going back to what is stored, what each save sends, the
// validation of the salary and the registration document, a failed save kept open with its
// alert, the two switches' writes one at a time, the contact person kept whole, the theme and
// language rows and the space under the list.

#include "core/localization/app_localizations.h"
#include "core/localization/locale_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_provider.h"
#include "features/settings/presentation/widgets/settings_appearance_section.h"
#include "features/settings/presentation/widgets/settings_company_role_edit_card.h"
#include "features/settings/presentation/widgets/settings_company_role_read_card.h"
#include "features/settings/presentation/widgets/settings_company_role_section.h"
#include "features/settings/presentation/widgets/settings_language_section.h"
#include "features/settings/presentation/widgets/settings_profile_header.h"
#include "features/settings/presentation/widgets/settings_profile_info_section.h"
#include "features/settings/presentation/widgets/settings_role_section.h"
#include "features/settings/presentation/widgets/settings_worker_role_edit_card.h"
#include "features/settings/presentation/widgets/settings_worker_role_read_card.h"
#include "features/settings/presentation/widgets/settings_worker_role_section.h"
#include "settings_screen_host.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/form/app_switch.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/settings/settings_editable_section.h"
#include "shared/widgets/settings/settings_form_actions.h"
#include "shared/widgets/settings/settings_toggle_row.h"
#include "shared/widgets/status/app_badge.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Null when the role section holds a company section or nothing. switchFailureGoesBack uses that
// to tell the roles apart.
SettingsWorkerRoleSection* workerSection(const SettingsHost& s)
{
    return qobject_cast<SettingsWorkerRoleSection*>(s.screen->roleSection()->section());
}

// Null for any role other than company, and when no role section is shown.
SettingsCompanyRoleSection* companySection(const SettingsHost& s)
{
    return qobject_cast<SettingsCompanyRoleSection*>(s.screen->roleSection()->section());
}

// Sets the text at once, without key events. The tests that check an error clearing as the user
// types use keyClicks instead.
void typeInto(AppTextField* field, const QString& text)
{
    field->setText(text);
}

// Goes through a real click on the form's Save button, so the section's own save path runs.
void clickSave(SettingsProfileSection* section)
{
    QTest::mouseClick(section->form()->actions()->saveButton(), Qt::LeftButton);
}

void clickCancel(SettingsProfileSection* section)
{
    QTest::mouseClick(section->form()->actions()->cancelButton(), Qt::LeftButton);
}

}  // namespace

class TestSettingsScreen : public QObject {
    Q_OBJECT
private slots:
    // The screens are checked in light, whatever the previous run left.
    void initTestCase() { AppTheme::apply(Brightness::light); }
    // Some tests switch to Turkish; each test after them starts in English again.
    void cleanup() { AppLocalizations::setCurrent(AppLocale(QStringLiteral("en"))); }

    // Every role that is not company falls back to the worker section, and the badge shows the
    // role with a capital letter. An empty role shows neither a role section nor a badge.
    void roleSections_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("badge");
        QTest::newRow("company") << "company"
                                 << "SettingsCompanyRoleSection"
                                 << "Company";
        QTest::newRow("worker") << "worker"
                                << "SettingsWorkerRoleSection"
                                << "Worker";
        QTest::newRow("any other role") << "recruiter"
                                        << "SettingsWorkerRoleSection"
                                        << "Recruiter";
        QTest::newRow("no role") << ""
                                 << ""
                                 << "";
    }
    void roleSections()
    {
        QFETCH(QString, role);
        QFETCH(QString, section);
        QFETCH(QString, badge);
        SettingsHost s(profileRow(role));
        QWidget* shown = s.screen->roleSection()->section();
        // A missing section compares as an empty name, which matches the "no role" row.
        QCOMPARE(shown ? shown->objectName() : QString(), section);
        QCOMPARE(s.screen->roleSection()->isVisibleTo(s.screen), !role.isEmpty());
        AppBadge* roleBadge = s.screen->profileHeader()->roleBadge();
        QCOMPARE(roleBadge->isVisibleTo(s.screen), !badge.isEmpty());
        if (!badge.isEmpty())
            QCOMPARE(roleBadge->label(), badge);
        QCOMPARE(s.screen->header()->titleText()->text(), QStringLiteral("Profile"));
    }

    // The header and the info card both show the session's e-mail, not the one stored in the row.
    // A missing phone reads "-" as the text just after its label.
    void profileReadCard()
    {
        // No phone, and an e-mail in the row that is not the session's.
        SettingsHost s(profileRow("worker", {{"email", "other@example.com"}, {"city", "Izmir"}}));
        const QStringList texts = visibleTexts(s.screen->infoSection());
        QVERIFY(texts.contains("user-1@example.com"));
        QVERIFY(!texts.contains("other@example.com"));
        const int phone = texts.indexOf("Phone");
        QVERIFY(phone >= 0);
        QCOMPARE(texts.value(phone + 1), QStringLiteral("-"));
        QVERIFY(texts.contains("Izmir"));
        QCOMPARE(s.screen->profileHeader()->nameText()->text(), QStringLiteral("Ada Demir"));
        QCOMPARE(s.screen->profileHeader()->emailText()->text(), QStringLiteral("user-1@example.com"));
    }

    void withoutAProfile()
    {
        // With no profile at all, the header falls back to "User", shows no badge and no role
        // section. The info card shows four "-" placeholders but still shows the session's e-mail.
        SettingsHost s(std::nullopt);
        QCOMPARE(s.screen->profileHeader()->nameText()->text(), QStringLiteral("User"));
        QVERIFY(!s.screen->profileHeader()->roleBadge()->isVisibleTo(s.screen));
        QVERIFY(!s.screen->roleSection()->section());
        const QStringList texts = visibleTexts(s.screen->infoSection());
        QCOMPARE(texts.count("-"), 4);
        QVERIFY(texts.contains("user-1@example.com"));
    }

    // The screen keeps showing the last profile it had through a reload that stays pending and
    // then fails.
    void reloadKeepsTheShownProfile()
    {
        SettingsHost s(profileRow("worker", {{"city", "Izmir"}}));
        // Makes the next fetch hang, so the provider can be seen loading while the old data is
        // still on screen.
        s.profile.pending();
        s.host.container().invalidate(userProfileProvider);
        QTRY_VERIFY(s.host.container().read(userProfileProvider).isLoading());
        QVERIFY(s.screen->profile().has_value());
        QTRY_VERIFY(visibleTexts(s.screen->infoSection()).contains("Izmir"));
        s.profile.fail(QStringLiteral("offline"));
        QTRY_VERIFY(s.host.container().read(userProfileProvider).hasError());
        QTRY_VERIFY(visibleTexts(s.screen->infoSection()).contains("Izmir"));
    }

    // The info form's fields run full name, phone, city, country, so index 2 is the city. Cancel
    // throws away what was typed, the next edit starts from the stored value again, and nothing is
    // written.
    void cancelGoesBackToTheStoredValues()
    {
        SettingsHost s(profileRow("worker", {{"city", "Izmir"}}));
        SettingsProfileInfoSection* info = s.screen->infoSection();
        QTest::mouseClick(info->section()->editLink(), Qt::LeftButton);
        QVERIFY(info->isEditing());
        QCOMPARE(info->fields().size(), 4);
        QCOMPARE(info->fields()[2]->text(), QStringLiteral("Izmir"));
        typeInto(info->fields()[2], QStringLiteral("Ankara"));
        clickCancel(info);
        QVERIFY(!info->isEditing());
        QTRY_VERIFY(visibleTexts(info).contains("Izmir"));
        QVERIFY(!visibleTexts(info).contains("Ankara"));
        info->startEditing();
        QCOMPARE(info->fields()[2]->text(), QStringLiteral("Izmir"));
        QVERIFY(s.writes().isEmpty());
    }

    // Each value is trimmed and a blank one becomes null. "  Ada  " is sent as "Ada"; " " and ""
    // are sent as null.
    void profileSaveSendsTheFourFields_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QJsonObject>("written");
        QTest::newRow("values") << QStringList{"  Ada  ", "+90 555", "Ankara", "Turkey"}
                                << QJsonObject{{"full_name", "Ada"},
                                               {"phone", "+90 555"},
                                               {"city", "Ankara"},
                                               {"country", "Turkey"}};
        QTest::newRow("all blank") << QStringList{"", " ", "", ""}
                                   << QJsonObject{{"full_name", QJsonValue::Null},
                                                  {"phone", QJsonValue::Null},
                                                  {"city", QJsonValue::Null},
                                                  {"country", QJsonValue::Null}};
    }
    void profileSaveSendsTheFourFields()
    {
        QFETCH(QStringList, typed);
        QFETCH(QJsonObject, written);
        SettingsHost s(profileRow("worker"));
        SettingsProfileInfoSection* info = s.screen->infoSection();
        info->startEditing();
        for (int i = 0; i < 4; ++i)
            typeInto(info->fields()[i], typed[i]);
        clickSave(info);
        QTRY_VERIFY(!info->isEditing());
        QCOMPARE(s.writes().size(), 1);
        QJsonObject body = s.writes().first();
        // updated_at is set at save time as a string, so it is taken out before the rest is
        // compared exactly.
        QVERIFY(body.take("updated_at").isString());
        QCOMPARE(body, written);
        // The PATCH on users is filtered to the session's row by id.
        QCOMPARE(s.host.requests("PATCH", "users").first().url.query(QUrl::FullyDecoded).contains("id=eq.user-1"),
                 true);
    }

    // A 200 that brings back no row counts as a failure with its own message. A refusal shows the
    // server's message as it is.
    void failedSaveKeepsTheForm_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no row back") << 200 << "The profile was not saved";
        QTest::newRow("refused") << 403 << "permission denied for table users";
    }
    void failedSaveKeepsTheForm()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        SettingsHost s(profileRow("company", {{"registration_doc_url", "https://docs.example.com/reg.pdf"}}));
        // Every request gets the failing answer, including the company section's save that follows
        // the info section's.
        s.host.gate.transport->handler = [&](const supabase::HttpRequest&) {
            return status == 200 ? rows({}) : refusal(status, "42501", message);
        };
        // The row has a registration document, so the company form passes its own check and its
        // save reaches the server.
        for (SettingsProfileSection* section :
             std::initializer_list<SettingsProfileSection*>{s.screen->infoSection(), companySection(s)}) {
            section->startEditing();
            clickSave(section);
            QTRY_VERIFY(section->alert());
            QVERIFY(section->isEditing());
            QVERIFY(!section->isSaving());
            QCOMPARE(section->alert()->title(), QStringLiteral("Update failed"));
            QCOMPARE(section->alert()->message(), message);
            QVERIFY(section->form()->actions()->saveButton()->isEnabled());
        }
    }

    // The alert of a failed save goes once a save is sent again; one that is stored leaves none.
    void aStoredRetryLeavesNoAlert_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("info");
        QTest::newRow("profile information") << "worker" << true;
        QTest::newRow("worker section") << "worker" << false;
        QTest::newRow("company section") << "company" << false;
    }
    void aStoredRetryLeavesNoAlert()
    {
        QFETCH(QString, role);
        QFETCH(bool, info);
        SettingsHost s(profileRow(role, {{"registration_doc_url", "https://docs.example.com/reg.pdf"}}));
        // The usual answers are kept so the retry can be stored after the first save is refused.
        const auto answers = s.host.gate.transport->handler;
        s.host.gate.transport->handler
            = [](const supabase::HttpRequest&) { return refusal(403, "42501", "permission denied for table users"); };
        SettingsProfileSection* section = info ? static_cast<SettingsProfileSection*>(s.screen->infoSection())
            : role == "company"                ? static_cast<SettingsProfileSection*>(companySection(s))
                                               : workerSection(s);
        section->startEditing();
        clickSave(section);
        QTRY_VERIFY(section->alert());
        // With the usual answers back, the second save is stored: the form closes and neither the
        // alert nor an error message is left.
        s.host.gate.transport->handler = answers;
        clickSave(section);
        QTRY_VERIFY(!section->isEditing());
        QVERIFY(!section->alert());
        QVERIFY(!section->errorMessage());
    }

    // After trimming, only decimal digits are accepted, up to the largest qint64
    // (9223372036854775807); one more overflows and is refused. An empty field sends null, and a
    // refused value writes nothing.
    void salaryValidation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("written");  // undefined: refused
        QTest::newRow("digits with blanks") << "  4500 " << QJsonValue(4500);
        QTest::newRow("empty") << "" << QJsonValue(QJsonValue::Null);
        QTest::newRow("sign") << "-5" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("decimal point") << "12.5" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("hexadecimal") << "0x10" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("beyond 64 bits") << "9223372036854775808" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("largest") << "9223372036854775807" << QJsonValue(qint64(9223372036854775807LL));
    }
    void salaryValidation()
    {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, written);
        SettingsHost s(profileRow("worker"));
        SettingsWorkerRoleSection* worker = workerSection(s);
        worker->startEditing();
        // Index 3 of the worker edit card is the salary field.
        AppTextField* salary = worker->editCard()->fields()[3];
        typeInto(salary, typed);
        clickSave(worker);
        if (written.isUndefined()) {
            QCOMPARE(salary->errorText(), std::optional<QString>(QStringLiteral("Salary must contain digits only")));
            QVERIFY(worker->isEditing());
            QVERIFY(s.writes().isEmpty());
            // Typing clears the message.
            QTest::keyClicks(salary->lineEdit(), "1");
            QCOMPARE(salary->errorText(), std::nullopt);
            return;
        }
        QTRY_VERIFY(!worker->isEditing());
        QCOMPARE(s.writes().size(), 1);
        // The field is written to the expected_salary column.
        QCOMPARE(s.writes().first().value("expected_salary"), written);
    }

    // The worker form has 17 fields, and the save sends every column it edits. Languages are split
    // on commas with blank entries dropped, so "A, ,B" goes out as ["A", "B"]. A cleared document
    // field is sent as null and a filled one is trimmed. cv_url is never in the body.
    void workerSaveWritesEveryField()
    {
        SettingsHost s(
            profileRow("worker", {{"profession", "Welder"}, {"passport_url", "https://docs.example.com/p.pdf"}}));
        SettingsWorkerRoleSection* worker = workerSection(s);
        worker->startEditing();
        const QList<AppTextField*> fields = worker->editCard()->fields();
        QCOMPARE(fields.size(), 17);
        QCOMPARE(fields[0]->text(), QStringLiteral("Welder"));
        QCOMPARE(fields[7]->label(), QStringLiteral("Languages (comma-separated)"));
        typeInto(fields[7], QStringLiteral("A, ,B"));
        typeInto(fields[1], QStringLiteral("welding, cutting"));
        // Index 12 is the passport field and index 16 the school diploma field.
        typeInto(fields[12], QString());
        typeInto(fields[16], QStringLiteral("  https://docs.example.com/d.pdf "));
        clickSave(worker);
        QTRY_VERIFY(!worker->isEditing());
        const QJsonObject body = s.writes().first();
        QCOMPARE(body.value("languages").toArray(), (QJsonArray{"A", "B"}));
        QCOMPARE(body.value("skills").toString(), QStringLiteral("welding, cutting"));
        QCOMPARE(body.value("passport_url"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("school_diploma_url").toString(), QStringLiteral("https://docs.example.com/d.pdf"));
        // The switch's stored state, off in this row, goes out with the form.
        QCOMPARE(body.value("is_open_to_work"), QJsonValue(false));
        for (const char* column : {"profession", "experience_level", "work_auth_status", "availability",
                                   "location_pref", "driving_licenses", "flexibility", "qualities", "portfolio_links",
                                   "id_card_url", "birth_cert_url", "criminal_record_url", "expected_salary"})
            QVERIFY2(body.contains(column), column);
        QVERIFY(!body.contains("cv_url"));
    }

    void formsAreLaidOutWhole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("width");
        QTest::newRow("worker, desktop") << "worker" << 1280;
        QTest::newRow("worker, narrow") << "worker" << 420;
        QTest::newRow("company, narrow") << "company" << 420;
    }
    void formsAreLaidOutWhole()
    {
        QFETCH(QString, role);
        QFETCH(int, width);
        SettingsHost s(profileRow(role), width);
        SettingsProfileSection* section = s.screen->roleSection()->section();
        section->startEditing();
        // Every field gets the height it asks for: the list grows (and scrolls) instead.
        QTRY_VERIFY(section->form() && section->form()->isVisible());
        const QList<AppTextField*> fields = section->form()->findChildren<AppTextField*>();
        QVERIFY(!fields.isEmpty());
        for (AppTextField* field : fields)
            QTRY_COMPARE(field->height(), field->sizeHint().height());
        QTRY_VERIFY(section->form()->actions()->saveButton()->height()
                    >= section->form()->actions()->saveButton()->sizeHint().height());
        // The list asks for the room the form needs; the area scrolls over it.
        QWidget* list = s.screen->scrollArea()->widget();
        QTRY_VERIFY(list->height() >= list->minimumSizeHint().height());
    }

    // The read card drops blank language entries and shows the stored salary expectation as
    // Expected Salary. Linked documents read "Linked". A missing diploma reads "Missing", while a
    // missing CV reads "Not uploaded".
    void workerReadCardFollowsTheFields()
    {
        SettingsHost s(profileRow("worker",
                                  {{"languages", QJsonArray{"Turkish", " ", "German"}},
                                   {"passport_url", "https://docs.example.com/p.pdf"},
                                   {"salary_expectation", 3000}}));
        SettingsWorkerRoleSection* worker = workerSection(s);
        QStringList rows = worker->readCard()->rowTexts();
        QVERIFY(rows.contains("Languages: Turkish, German"));
        QVERIFY(rows.contains("Expected Salary: 3000"));
        QVERIFY(rows.contains("Passport: Linked"));
        QVERIFY(rows.contains("School Diploma: Missing"));
        QVERIFY(rows.contains("CV / Resume: Not uploaded"));
        // An edit cancelled shows nothing that was not stored.
        worker->startEditing();
        typeInto(worker->editCard()->fields()[12], QString());
        typeInto(worker->editCard()->fields()[7], QStringLiteral("French"));
        clickCancel(worker);
        rows = worker->readCard()->rowTexts();
        QVERIFY(rows.contains("Passport: Linked"));
        QVERIFY(rows.contains("Languages: Turkish, German"));
    }

    // While the first write is held, later taps change only what the switch shows. Once it is
    // answered, at most one more write follows, carrying the last tap, and only if it differs from
    // what was just written. So true,false,true writes only true, and four taps write true then
    // false.
    void switchWritesOneAtATime_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QList<bool>>("taps");
        QTest::addColumn<QList<bool>>("written");
        QTest::newRow("worker, on") << "worker" << QList<bool>{true} << QList<bool>{true};
        QTest::newRow("worker, on off") << "worker" << QList<bool>{true, false} << QList<bool>{true, false};
        QTest::newRow("worker, on off on") << "worker" << QList<bool>{true, false, true} << QList<bool>{true};
        QTest::newRow("company, on off on off")
            << "company" << QList<bool>{true, false, true, false} << QList<bool>{true, false};
    }
    void switchWritesOneAtATime()
    {
        QFETCH(QString, role);
        QFETCH(QList<bool>, taps);
        QFETCH(QList<bool>, written);
        const char* column = role == "company" ? "actively_hiring" : "is_open_to_work";
        SettingsHost s(profileRow(role));
        // The first write is recorded while the latch holds its answer back, so the taps after it
        // land while it is still pending.
        Latch held;
        s.host.gate.transport->gate = &held;
        SettingsToggleRow* row = role == "company" ? companySection(s)->readCard()->activelyHiringRow()
                                                   : workerSection(s)->readCard()->openToWorkRow();
        for (bool tap : taps) {
            emit row->toggle()->changeRequested(tap);
            QCOMPARE(row->value(), tap);
        }
        QTRY_COMPARE(s.writes().size(), 1);
        // The gate is let go before the latch opens, so the follow-up write is answered at once.
        s.host.gate.transport->gate = nullptr;
        held.open();
        QTRY_COMPARE(s.writes().size(), written.size());
        // Checks again after the event loop has run, so a late extra write would still be caught.
        QTest::qWait(0);
        QCOMPARE(s.writes().size(), written.size());
        for (int i = 0; i < written.size(); ++i)
            QCOMPARE(s.writes()[i].value(column), QJsonValue(written[i]));
        QCOMPARE(row->value(), taps.last());
    }

    // Every failed write puts the switch back, also while the message of an earlier failure
    // still shows.
    void switchFailureGoesBack_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("alert");
        QTest::newRow("worker, silently") << "worker" << 1 << "";
        QTest::newRow("worker, twice") << "worker" << 2 << "";
        QTest::newRow("company, with the alert") << "company" << 1 << "Could not update hiring status";
        QTest::newRow("company, twice under the alert") << "company" << 2 << "Could not update hiring status";
    }
    // An empty row list answers every switch write, and each is taken as failed. The worker switch
    // goes back silently. The company switch goes back and shows the hiring alert, and a second
    // failure while that alert shows must still put the switch back.
    void switchFailureGoesBack()
    {
        QFETCH(QString, role);
        QFETCH(int, attempts);
        QFETCH(QString, alert);
        SettingsHost s(profileRow(role));
        s.host.gate.transport->handler = [](const supabase::HttpRequest&) { return rows({}); };
        SettingsProfileSection* section = s.screen->roleSection()->section();
        // Only one of these is non-null, depending on the role, and it picks which switch the loop
        // drives.
        SettingsWorkerRoleSection* worker = workerSection(s);
        SettingsCompanyRoleSection* company = companySection(s);
        for (int attempt = 1; attempt <= attempts; ++attempt) {
            SettingsToggleRow* row
                = worker ? worker->readCard()->openToWorkRow() : company->readCard()->activelyHiringRow();
            emit row->toggle()->changeRequested(true);
            QTRY_COMPARE(s.writes().size(), attempt);
            QTRY_VERIFY(!(worker ? worker->isOpenToWorkPending() : company->isHiringPending()));
            // The switch is read again after the failure, since the card showing it may not be the
            // same widget as before the tap.
            QCOMPARE(worker ? worker->openToWork() : company->activelyHiring(), false);
            // The switch on the screen, whichever card shows it now.
            row = worker ? worker->readCard()->openToWorkRow() : company->readCard()->activelyHiringRow();
            QCOMPARE(row->value(), false);
            QCOMPARE(section->alert() ? section->alert()->message() : QString(), alert);
        }
    }

    void pendingSwitchWinsOverAStaleProfile()
    {
        SettingsHost s(profileRow("worker"));
        Latch held;
        s.host.gate.transport->gate = &held;
        SettingsWorkerRoleSection* worker = workerSection(s);
        // The latch holds this write, so it stays pending through the reload below.
        worker->toggleOpenToWork(true);
        // A reload that still says off leaves the switch on.
        s.host.container().invalidate(userProfileProvider);
        QTRY_VERIFY(s.host.container().read(userProfileProvider).hasData());
        QVERIFY(worker->openToWork());
        QVERIFY(worker->isOpenToWorkPending());
        // One that agrees ends the pending write.
        s.profile.resolve(profileRow("worker", {{"open_to_work", true}}));
        // The held write is answered only after the agreeing profile is set, and the pending state
        // ends with the switch still on.
        s.host.gate.transport->gate = nullptr;
        held.open();
        QTRY_VERIFY(!worker->isOpenToWorkPending());
        QVERIFY(worker->openToWork());
    }

    // The contact field holds the whole display text of the stored contact person; a save that
    // leaves it as it was stores the contact person as it was (every member, shown or not), and
    // one that changes it replaces only what the field showed.
    void contactPersonSurvivesSaves_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");  // null: the field is left as it was
        QTest::addColumn<QJsonValue>("written");
        const QJsonObject whole{{"name", "Ann Lee"}, {"email", "ann@example.com"}, {"phone", "+44 20 1234"}};
        const QJsonObject nameless{{"email", "ann@example.com"}, {"phone", "+44 20 1234"}, {"team", "Hiring"}};
        // The field shows name, e-mail and phone joined by bullets. A member such as team is
        // stored but never shown.
        const QString wholeText = QStringLiteral("Ann Lee \u2022 ann@example.com \u2022 +44 20 1234");
        QTest::newRow("name, e-mail and phone, untouched")
            << QJsonValue(whole) << wholeText << QString() << QJsonValue(whole);
        QTest::newRow("e-mail and phone without a name, untouched")
            << QJsonValue(nameless) << QStringLiteral("ann@example.com \u2022 +44 20 1234") << QString()
            << QJsonValue(nameless);
        // Nothing shown means an empty field, and leaving it empty keeps the hidden member.
        QTest::newRow("only a member never shown, untouched")
            << QJsonValue(QJsonObject{{"team", "Hiring"}}) << QString() << QString()
            << QJsonValue(QJsonObject{{"team", "Hiring"}});
        QTest::newRow("none, untouched") << QJsonValue(QJsonValue::Null) << QString() << QString()
                                         << QJsonValue(QJsonValue::Null);
        // Blanks typed around unchanged text still count as untouched, so the stored object is
        // written back whole.
        QTest::newRow("untouched but for blanks around it")
            << QJsonValue(whole) << wholeText << wholeText + "  " << QJsonValue(whole);
        // New text becomes the name. The e-mail and phone it replaced are dropped, while the
        // never-shown team stays.
        QTest::newRow("rewritten: the text is the name, the members it showed give way")
            << QJsonValue(nameless) << QStringLiteral("ann@example.com \u2022 +44 20 1234") << "  Bo Chen "
            << QJsonValue(QJsonObject{{"name", "Bo Chen"}, {"team", "Hiring"}});
        // Clearing a field that showed every member stores null.
        QTest::newRow("cleared") << QJsonValue(whole) << wholeText << "   " << QJsonValue(QJsonValue::Null);
        QTest::newRow("cleared, a member never shown stays")
            << QJsonValue(nameless) << QStringLiteral("ann@example.com \u2022 +44 20 1234") << ""
            << QJsonValue(QJsonObject{{"team", "Hiring"}});
        QTest::newRow("none before, a name typed")
            << QJsonValue(QJsonValue::Null) << QString() << "Ann Lee" << QJsonValue(QJsonObject{{"name", "Ann Lee"}});
    }
    void contactPersonSurvivesSaves()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QJsonValue, written);
        SettingsHost s(
            profileRow("company", {{"contact_person", stored}, {"registration_doc_url", "https://d.example.com/r"}}));
        SettingsCompanyRoleSection* company = companySection(s);
        // The read card shows "-" when the contact person has nothing to show.
        QVERIFY(company->readCard()->rowTexts().contains(QStringLiteral("Contact Person: ")
                                                         + (shown.isEmpty() ? QStringLiteral("-") : shown)));
        company->startEditing();
        AppTextField* contact = company->editCard()->field(SettingsCompanyRoleEditCard::contactPerson);
        QCOMPARE(contact->text(), shown);
        QCOMPARE(contact->hint(), QStringLiteral("Hiring manager or recruiter"));
        // Every row also changes the website, so each write carries another edited column
        // alongside contact_person.
        typeInto(company->editCard()->field(SettingsCompanyRoleEditCard::website),
                 QStringLiteral("https://north.example.com"));
        // A null QString leaves the field alone. "" is empty but not null, so the "cleared" rows
        // still type into it.
        if (!typed.isNull())
            typeInto(contact, typed);
        clickSave(company);
        QTRY_VERIFY(!company->isEditing());
        QCOMPARE(s.writes().size(), 1);
        QCOMPARE(s.writes().first().value("website"), QJsonValue("https://north.example.com"));
        QCOMPARE(s.writes().first().value("contact_person"), written);
    }

    // A blank or empty registration document is refused with an error under the field, and typing
    // clears it. A filled one is trimmed before it is sent.
    void registrationDocument_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");  // empty: refused
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("surrounded by blanks") << "  https://docs.example.com/reg.pdf  "
                                              << "https://docs.example.com/reg.pdf";
    }
    void registrationDocument()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        SettingsHost s(profileRow("company", {{"description", "   "}}));
        SettingsCompanyRoleSection* company = companySection(s);
        company->startEditing();
        AppTextField* field = company->editCard()->field(SettingsCompanyRoleEditCard::registrationDocUrl);
        typeInto(field, typed);
        clickSave(company);
        if (written.isEmpty()) {
            QCOMPARE(field->errorText(), std::optional<QString>(QStringLiteral("Registration document is required")));
            QVERIFY(company->isEditing());
            QVERIFY(s.writes().isEmpty());
            QTest::keyClicks(field->lineEdit(), "x");
            QCOMPARE(field->errorText(), std::nullopt);
            return;
        }
        QTRY_VERIFY(!company->isEditing());
        const QJsonObject body = s.writes().first();
        // The whitespace-only description is sent as null, and the switch goes out as off. No
        // company_industry key is sent.
        QCOMPARE(body.value("registration_doc_url").toString(), written);
        QCOMPARE(body.value("description"), QJsonValue(QJsonValue::Null));
        QCOMPARE(body.value("actively_hiring"), QJsonValue(false));
        QVERIFY(!body.contains("company_industry"));
    }

    // The company section's messages show anew in the language chosen while they show.
    void companyMessagesFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("turkish");
        QTest::newRow("the hiring switch failed")
            << "hiring"
            << "Could not update hiring status" << QString::fromUtf8("İşe alım durumu güncellenemedi");
        QTest::newRow("no registration document")
            << "registration"
            << "Registration document is required" << QString::fromUtf8("Kayıt belgesi gereklidir");
    }
    void companyMessagesFollowTheLanguage()
    {
        QFETCH(QString, message);
        QFETCH(QString, english);
        QFETCH(QString, turkish);
        SettingsHost s(profileRow("company"));
        s.host.gate.transport->handler = [](const supabase::HttpRequest&) { return rows({}); };
        SettingsCompanyRoleSection* company = companySection(s);
        // What the user sees: the alert's message, or the registration field's error.
        const auto shown = [&]() -> QString {
            if (message == QLatin1String("hiring"))
                return company->alert() ? company->alert()->message() : QString();
            return company->editCard()
                ->field(SettingsCompanyRoleEditCard::registrationDocUrl)
                ->errorText()
                .value_or(QString());
        };
        // The hiring message comes from a switch write that fails on the empty answer. The
        // registration message comes from saving a company row that has no document.
        if (message == QLatin1String("hiring")) {
            company->toggleActivelyHiring(true);
            QTRY_VERIFY(!company->isHiringPending());
        } else {
            company->startEditing();
            clickSave(company);
        }
        QTRY_COMPARE(shown(), english);

        // The locale provider and AppLocalizations both move to Turkish, and the messages already
        // showing follow. Setting only AppLocalizations back to English brings them back.
        s.host.container().read(localeProvider.notifier()).setLocale(AppLocale(QStringLiteral("tr")));
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
        QTRY_COMPARE(shown(), turkish);
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
        QTRY_COMPARE(shown(), english);
    }

    // The company read card lists its rows in this fixed order. Unset values read "-", the switch
    // reads "off" and a missing document reads "Missing". The visa tile sits on the card.
    void companyReadCard()
    {
        SettingsHost s(profileRow("company", {{"company_type", "Hotel"}, {"description", "Rooms by the sea"}}));
        const QStringList rows = companySection(s)->readCard()->rowTexts();
        QCOMPARE(rows,
                 (QStringList{"Company Type: Hotel", "Industry: -", "Website: -", "Contact Person: -",
                              "Actively Hiring: off", "Registration Doc: Missing", "Description: Rooms by the sea"}));
        QVERIFY(companySection(s)->readCard()->visaTile());
    }

    // Three tiles, with System checked at first. Picking Dark sets the theme provider, moves the
    // check and stores "dark" under a preference key that carries the user's id.
    void themeTiles()
    {
        SettingsHost s(profileRow("worker"));
        const QList<AppClickable*> tiles = s.screen->appearanceSection()->tiles();
        QCOMPARE(tiles.size(), 3);
        QStringList names;
        for (AppClickable* tile : tiles)
            names << tile->accessibleName();
        QCOMPARE(names, (QStringList{"System", "Light Mode", "Dark Mode"}));
        QVERIFY(tiles[0]->isChecked());
        QTest::mouseClick(tiles[2], Qt::LeftButton);
        QTRY_COMPARE(s.host.container().read(themeModeProvider), ThemeMode::dark);
        QTRY_VERIFY(s.screen->appearanceSection()->tiles()[2]->isChecked());
        QVERIFY(!s.screen->appearanceSection()->tiles()[0]->isChecked());
        QCOMPARE(s.host.gate.plugins->preferences->values.value("theme_mode_user-1"), QStringLiteral("dark"));
    }

    // With nothing chosen the row shows English. A chosen language is shown by its own name, so
    // Turkish reads in Turkish. Tapping the row goes to the language selection route.
    void languageRow_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing chosen") << ""
                                        << "English";
        QTest::newRow("English") << "en"
                                 << "English";
        QTest::newRow("Turkish, in Turkish") << "tr" << QString::fromUtf8("Türkçe");
    }
    void languageRow()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, shown);
        SettingsHost s(profileRow("worker"));
        if (!chosen.isEmpty()) {
            s.host.container().read(localeProvider.notifier()).setLocale(AppLocale(chosen));
            AppLocalizations::setCurrent(AppLocale(chosen));
        }
        QTRY_COMPARE(s.screen->languageSection()->currentLanguageName(), shown);
        QTRY_VERIFY(visibleTexts(s.screen->languageSection()).contains(shown));
        QTest::mouseClick(s.screen->languageSection()->row(), Qt::LeftButton);
        QTRY_COMPARE(s.host.router->currentLocation(), QStringLiteral("/language-selection"));
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
    }

    // At 420 wide the list leaves 120 below so its end clears the floating bar. At 1280 it leaves
    // 24.
    void bottomInset_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("inset");
        QTest::newRow("narrow, over the floating bar") << 420 << 120;
        QTest::newRow("desktop") << 1280 << 24;
    }
    void bottomInset()
    {
        QFETCH(int, width);
        QFETCH(int, inset);
        SettingsHost s(profileRow("worker"), width);
        QTRY_COMPARE(s.screen->bottomInset(), inset);
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
