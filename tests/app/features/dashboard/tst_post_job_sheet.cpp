// The job post and edit sheet on a stand-in geocoder that answers when the test says so: how it
// starts for a new job and for an edited one, the place search (its pause, its floor of three
// characters, answers overtaken by a newer search, failures), picking a place, validation and its
// messages, the written row, and saves that reach no row or fail.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/widgets/company/post_job_sheet_content.h"
#include "held_geocoder.h"
#include "shared/services/job_location_search_provider.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/form/app_choice_pill.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/loading/app_linear_progress.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>

#include <QTest>
#include <QUrlQuery>

using namespace talvine;
using supabase::HttpRequest;
using testing::DashboardScreenHost;
using testing::HeldGeocoder;

namespace {

// Drives the job sheet through SheetHost, which points the location search service at a held
// geocoder through a provider override, shows the sheet on the company jobs route and counts calls
// of its save callback. Each search test types into the location field, advances the manual clock
// past the pause, waits for the geocoder to record the request, then releases answers by request
// index, so the test alone decides which answer lands first. Saves go out through the host's gate
// transport, whose handler picks the reply, and tests read the recorded POST and PATCH requests on
// "jobs" back. storedJob builds the row an edited sheet starts from.
const QString kJob = QStringLiteral("b0000000-0000-4000-8000-0000000000aa");
// A new sheet is expected to preselect "Full-time" and "On-site", the first entries of these two
// lists.
const QStringList kTypes{"Full-time", "Part-time", "Contract", "Freelance"};
const QStringList kModes{"On-site", "Remote"};

// Members are built in declaration order, so the clock and geocoder exist before the service, and
// the service before the host whose override returns it; destruction runs in reverse, so the host
// goes before the service it points at.
struct SheetHost {
    // The pause after typing and the geocoder's floor of a second between requests wait on it.
    ManualClock clock;
    // Records each request it receives and answers one only when answer is called with its index.
    HeldGeocoder geocoder;
    // Built from the geocoder's address, so every place search made by the sheet lands in
    // geocoder.requests.
    JobLocationSearchService service{geocoder.address()};
    DashboardScreenHost host;
    // Set once in the constructor; every helper below assumes it is already set.
    PostJobSheetContent* sheet = nullptr;
    // Incremented by the sheet's save callback; a test expecting one successful write checks it
    // reaches exactly 1.
    int saves = 0;

    // "user-1" is the company_id a published row is expected to carry; passing an empty id shows
    // the signed-out path.
    explicit SheetHost(std::optional<QJsonObject> job = std::nullopt, const QString& userId = QStringLiteral("user-1"))
        : host({jobLocationSearchServiceProvider.overrideWith([this](state::Ref&) { return &service; })},
               QStringLiteral("/company/jobs"), 1280, 900, userId)
    {
        // The industries come from the sheet's own list, seven options in all as
        // aNewJobStartsEmpty checks.
        sheet = host.show<PostJobSheetContent>(PostJobSheetContent::industries(), kTypes, kModes, job,
                                               std::function<void()>([this] { ++saves; }));
    }
    // Types into the location field as a person does, then lets the pause pass.
    void typePlace(const QString& text, int pauseMs = PostJobSheetContent::kSearchDebounceMs)
    {
        // keyClicks sends one key event per character, so the field sees user edits and restarts
        // its pause timer on each.
        QTest::keyClicks(sheet->locationField()->lineEdit(), text);
        // The default pause is exactly the debounce, so the pending search fires; a shorter
        // pauseMs lets a test stop before it.
        clock.advance(pauseMs);
    }
    // Clears the field by a user edit, which takes the text under three characters and so drops
    // the results.
    void clearPlace()
    {
        QLineEdit* edit = sheet->locationField()->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    QStringList resultLabels() const
    {
        QStringList labels;
        for (const JobLocationSelection& place : sheet->placeResults())
            labels << place.locationLabel;
        return labels;
    }
    // Callers wait for at least one row first, since value(0) gives a null widget on an empty
    // list.
    void pickFirstResult() { QTest::mouseClick(sheet->resultRows().value(0), Qt::LeftButton); }
    // Fills a valid form with a picked place.
    void fillValid()
    {
        QTest::keyClicks(sheet->titleField()->lineEdit(), "Night Porter");
        typePlace("Tir");
        // The request reaches the geocoder over a socket, so it shows up only after the event loop
        // runs, hence the QTRY.
        QTRY_COMPARE(geocoder.requests.size(), 1);
        geocoder.answer(0, {{"Tirana", 41.3}});
        QTRY_COMPARE(sheet->resultRows().size(), 1);
        pickFirstResult();
    }
};

// Entries in extra overwrite the base row's keys; a Null value keeps the key with null, which is
// how the name-only row clears lat.
QJsonObject storedJob(QJsonObject extra = {})
{
    QJsonObject row{{"id", kJob},
                    {"title", "Night Porter"},
                    {"salary", 1500},
                    {"description", "Desk"},
                    {"category", "Services"},
                    {"employment_type", "Part-time"},
                    {"remote", "Remote"},
                    {"location", "Tirana, Albania"},
                    {"address", "Rruga, Tirana"},
                    {"lat", 41.3275},
                    {"lng", 19.8187},
                    {"status", "closed"}};
    // insert replaces an existing key, so each extra entry wins over the default of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

}  // namespace

// Each slot builds its own SheetHost, so no clock, geocoder or request state carries over between
// tests.
class TestPostJobSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }

    void aNewJobStartsEmpty()
    {
        SheetHost s;
        QCOMPARE(s.sheet->titleText()->text(), QStringLiteral("Post a New Opportunity"));
        QCOMPARE(s.sheet->subtitleText()->text(),
                 QStringLiteral("Create a clear listing with accurate location data."));
        QCOMPARE(s.sheet->submitButton()->label(), QStringLiteral("Publish Job"));
        // "General" is both the starting category and, per the next line, the pill shown as
        // selected.
        QCOMPARE(s.sheet->selectedCategory(), QStringLiteral("General"));
        QCOMPARE(s.sheet->selectedEmploymentType(), QStringLiteral("Full-time"));
        QCOMPARE(s.sheet->selectedWorkMode(), QStringLiteral("On-site"));
        // Seven is the length of PostJobSheetContent::industries().
        QCOMPARE(s.sheet->industryGroup()->options().size(), 7);
        QVERIFY(s.sheet->industryGroup()->pill("General")->isSelected());
        QVERIFY(!s.sheet->selectedPlaceBanner()->isVisible());
        QVERIFY(!s.sheet->searchProgress()->isVisible());
        QVERIFY(!s.sheet->saveAlert()->isVisible());
    }

    // The three sections open with their icon and a bold title.
    void sectionTitlesAreBold()
    {
        SheetHost s;
        QStringList titles;
        // Only the three section titles pass the filter; comparing the list afterwards proves each
        // appears exactly once and in this order.
        for (AppText* text : s.sheet->findChildren<AppText*>()) {
            const QString shown = text->text();
            if (shown != QLatin1String("Job Essentials") && shown != QLatin1String("Location & Pay")
                && shown != QLatin1String("Description"))
                continue;
            titles << shown;
            QCOMPARE(text->textFont().weight(), QFont::Bold);
            // The icon shares the title's parent, so it sits in the same header row as the title.
            QVERIFY(text->parentWidget()->findChild<AppIconView*>());
        }
        QCOMPARE(titles, (QStringList{"Job Essentials", "Location & Pay", "Description"}));
    }

    // The choices come from other jobs' values: one word longer than the sheet keeps the sheet's
    // width, its pill cut.
    void aChoiceWiderThanTheSheet()
    {
        ManualClock clock;
        DashboardScreenHost host({}, QStringLiteral("/company/jobs"), 420, 900);
        // Three thousand characters is far wider than the 420-pixel window the sheet lives in.
        const QString word(3000, QLatin1Char('E'));
        auto* sheet
            = host.show<PostJobSheetContent>(PostJobSheetContent::industries(), QStringList{"Full-time", word},
                                             QStringList{word, "Remote"}, std::nullopt, std::function<void()>());
        // Counts pills carrying the long word; it is offered once as an employment type and once
        // as a work mode, so two are expected.
        int cut = 0;
        for (AppChoicePill* pill : sheet->findChildren<AppChoicePill*>()) {
            if (pill->label() != word)
                continue;
            ++cut;
            // The pill may be cut, but it must never push the sheet wider than it is.
            QVERIFY2(pill->width() <= sheet->width(), qPrintable(QString::number(pill->width())));
        }
        QCOMPARE(cut, 2);
    }

    void anEditedJobStartsWithItsValues_data()
    {
        QTest::addColumn<QJsonObject>("job");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("workMode");
        // A full row with coordinates: the field shows the location and the picked-place banner is
        // shown.
        QTest::newRow("placed") << storedJob() << true << "Tirana, Albania"
                                << "Services"
                                << "Remote";
        // lat null leaves no picked place, so no banner, but the field still shows the stored
        // name.
        QTest::newRow("placed by name only")
            << storedJob({{"lat", QJsonValue::Null}, {"location", "Pristina"}}) << false << "Pristina"
            << "Services"
            << "Remote";
        // " Hospitality " is expected back trimmed, while "remote" keeps its lower case and so
        // matches no offered pill.
        QTest::newRow("stored values outside the choices")
            << storedJob({{"category", " Hospitality "}, {"remote", "remote"}}) << true << "Tirana, Albania"
            << "Hospitality"
            << "remote";
    }
    void anEditedJobStartsWithItsValues()
    {
        QFETCH(QJsonObject, job);
        QFETCH(bool, banner);
        QFETCH(QString, field);
        QFETCH(QString, category);
        QFETCH(QString, workMode);
        SheetHost s(job);
        QCOMPARE(s.sheet->titleText()->text(), QStringLiteral("Edit Opportunity"));
        QCOMPARE(s.sheet->subtitleText()->text(), QStringLiteral("Update the job details workers will see."));
        QCOMPARE(s.sheet->submitButton()->label(), QStringLiteral("Save Changes"));
        QCOMPARE(s.sheet->titleField()->text(), QStringLiteral("Night Porter"));
        QCOMPARE(s.sheet->salaryField()->text(), QStringLiteral("1500"));
        QCOMPARE(s.sheet->descriptionField()->text(), QStringLiteral("Desk"));
        QCOMPARE(s.sheet->locationField()->text(), field);
        QCOMPARE(s.sheet->selectedPlaceBanner()->isVisible(), banner);
        QCOMPARE(s.sheet->selectedCategory(), category);
        QCOMPARE(s.sheet->selectedEmploymentType(), QStringLiteral("Part-time"));
        QCOMPARE(s.sheet->selectedWorkMode(), workMode);
        // A stored value outside the choices shows no pill as chosen.
        const bool offered = s.sheet->workModeGroup()->pill(workMode) != nullptr;
        int chosen = 0;
        for (AppChoicePill* pill : s.sheet->workModeGroup()->pills())
            chosen += pill->isSelected();
        // One selected pill when the value is offered, none otherwise.
        QCOMPARE(chosen, offered ? 1 : 0);
        // Writing the place's text into the field searched nothing.
        s.clock.advance(1000);
        s.clock.advance(1000);
        QTest::qWait(20);
        QVERIFY(s.geocoder.requests.isEmpty());
    }

    void theSearchWaitsForAPauseAndThreeCharacters()
    {
        SheetHost s;
        // Two characters, under the floor, so the pause passes with no search and no progress bar.
        s.typePlace("Ti");
        QVERIFY(!s.sheet->searchProgress()->isVisible());
        // Gives a request time to arrive if one had been sent, so the empty list below means none
        // was.
        QTest::qWait(20);
        QVERIFY(s.geocoder.requests.isEmpty());
        // Fast typing: one search, 400 ms after the last keystroke.
        QTest::keyClicks(s.sheet->locationField()->lineEdit(), "r");
        // Worked timing: "r", then 200 ms, then "a" restarts the 400 ms pause, so 399 ms later
        // nothing runs and one more millisecond starts the single search for "Tira".
        s.clock.advance(200);
        QTest::keyClicks(s.sheet->locationField()->lineEdit(), "a");
        s.clock.advance(399);
        QVERIFY(!s.sheet->isSearching());
        s.clock.advance(1);
        QVERIFY(s.sheet->isSearching());
        QVERIFY(s.sheet->searchProgress()->isVisible());
        // The progress bar is a two-pixel line.
        QCOMPARE(s.sheet->searchProgress()->height(), 2);
        QTRY_COMPARE(s.geocoder.queries(), QStringList{"Tira"});
        // Two places in one answer give two result rows, in the answer's order.
        s.geocoder.answer(0, {{"Tirana", 41.3}, {"Tirgu Mures", 46.5}});
        QTRY_COMPARE(s.resultLabels(), (QStringList{"Tirana, Albania", "Tirgu Mures, Albania"}));
        QVERIFY(!s.sheet->isSearching());
        QCOMPARE(s.sheet->resultRows().size(), 2);
        // Back under three characters: the results go.
        s.clearPlace();
        QVERIFY(s.sheet->placeResults().isEmpty());
        QVERIFY(!s.sheet->searchProgress()->isVisible());
    }

    void anOvertakenAnswerChangesNothing_data()
    {
        QTest::addColumn<bool>("newerFirst");
        QTest::newRow("the earlier answers last") << true;
        QTest::newRow("the earlier answers first") << false;
    }
    void anOvertakenAnswerChangesNothing()
    {
        QFETCH(bool, newerFirst);
        SheetHost s;
        // Request 0 is for "Tir"; appending "a" then makes the text "Tira".
        s.typePlace("Tir");
        QTRY_COMPARE(s.geocoder.requests.size(), 1);
        s.typePlace("a");
        // The geocoder's floor of a second between requests.
        s.clock.advance(1000);
        // Both searches are now outstanding, with the later one at index 1.
        QTRY_COMPARE(s.geocoder.queries(), (QStringList{"Tir", "Tira"}));
        // The newer answer lands first and shows its result; the older one then arrives and must
        // be dropped.
        if (newerFirst) {
            s.geocoder.answer(1, {{"Tirana", 41.3}});
            QTRY_COMPARE(s.resultLabels(), QStringList{"Tirana, Albania"});
            QVERIFY(!s.sheet->isSearching());
            s.geocoder.answer(0, {{"Tirgu", 46.5}});
        } else {
            // The older answer lands first and is dropped: nothing is listed and the sheet keeps
            // searching, since the newest search is still open.
            s.geocoder.answer(0, {{"Tirgu", 46.5}});
            QTest::qWait(50);
            QVERIFY(s.sheet->placeResults().isEmpty());
            QVERIFY(s.sheet->isSearching());
            s.geocoder.answer(1, {{"Tirana", 41.3}});
        }
        QTRY_COMPARE(s.resultLabels(), QStringList{"Tirana, Albania"});
        // A short wait gives any late answer room to land before the results are checked once
        // more.
        QTest::qWait(50);
        QCOMPARE(s.resultLabels(), QStringList{"Tirana, Albania"});
        QVERIFY(!s.sheet->isSearching());
    }

    // Picking a place while a search for a longer text runs: the search's answer changes nothing.
    void aPickOvertakesARunningSearch()
    {
        SheetHost s;
        // The first search answers, so there is a row to pick while a second search for "Tira"
        // runs.
        s.typePlace("Tir");
        QTRY_COMPARE(s.geocoder.requests.size(), 1);
        s.geocoder.answer(0, {{"Tirana", 41.3}});
        QTRY_COMPARE(s.sheet->resultRows().size(), 1);
        s.typePlace("a");
        s.clock.advance(1000);
        QTRY_COMPARE(s.geocoder.queries(), (QStringList{"Tir", "Tira"}));
        QVERIFY(s.sheet->isSearching());
        // Picking ends the search at once, without waiting for the outstanding answer.
        s.pickFirstResult();
        QCOMPARE(s.sheet->selectedPlace()->locationLabel, QStringLiteral("Tirana, Albania"));
        QVERIFY(!s.sheet->isSearching());
        QVERIFY(!s.sheet->searchProgress()->isVisible());

        s.geocoder.answer(1, {{"Tirana", 41.3}, {"Tirgu", 46.5}});
        // The sheet has read the answer once the geocoder's connection is closed.
        const QPointer<QTcpSocket> connection = s.geocoder.requests[1].socket;
        QTRY_VERIFY(!connection || connection->state() == QAbstractSocket::UnconnectedState);
        s.clock.advance(0);
        QVERIFY(s.sheet->placeResults().isEmpty());
        QVERIFY(s.sheet->resultRows().isEmpty());
        QVERIFY(!s.sheet->isSearching());
        QVERIFY(!s.sheet->searchProgress()->isVisible());
        QCOMPARE(s.sheet->selectedPlace()->locationLabel, QStringLiteral("Tirana, Albania"));
        QVERIFY(s.sheet->selectedPlaceBanner()->isVisible());
        // The dropped answer also leaves the field without an error message.
        QCOMPARE(s.sheet->locationField()->errorText(), std::nullopt);
    }

    void aFailedSearchSaysSo()
    {
        SheetHost s;
        s.typePlace("Tir");
        QTRY_COMPARE(s.geocoder.requests.size(), 1);
        s.geocoder.answer(0, {{"Tirana", 41.3}});
        // A shown result first, so the failure must also clear the list.
        QTRY_COMPARE(s.sheet->resultRows().size(), 1);
        s.typePlace("a");
        s.clock.advance(1000);
        QTRY_COMPARE(s.geocoder.requests.size(), 2);
        // Status 500 with no places makes the search fail.
        s.geocoder.answer(1, {}, 500);
        QTRY_COMPARE(s.sheet->locationField()->errorText(),
                     std::optional<QString>("Location could not be resolved right now"));
        QVERIFY(s.sheet->placeResults().isEmpty());
        QVERIFY(!s.sheet->searchProgress()->isVisible());
        // Typing again clears the message.
        QTest::keyClicks(s.sheet->locationField()->lineEdit(), "n");
        QCOMPARE(s.sheet->locationField()->errorText(), std::nullopt);
    }

    void pickingAPlace()
    {
        SheetHost s;
        s.typePlace("Tir");
        QTRY_COMPARE(s.geocoder.requests.size(), 1);
        s.geocoder.answer(0, {{"Tirana", 41.3}});
        QTRY_COMPARE(s.sheet->resultRows().size(), 1);
        s.pickFirstResult();
        QVERIFY(s.sheet->selectedPlace());
        QCOMPARE(s.sheet->selectedPlace()->locationLabel, QStringLiteral("Tirana, Albania"));
        // Picking writes the place's label into the field, while the banner shows its address.
        QCOMPARE(s.sheet->locationField()->text(), QStringLiteral("Tirana, Albania"));
        QVERIFY(s.sheet->selectedPlaceBanner()->isVisible());
        QVERIFY(testing::visibleTexts(s.sheet->selectedPlaceBanner()).contains("Tirana, Somewhere"));
        QVERIFY(s.sheet->placeResults().isEmpty());
        // Spaces around the label keep the place and search nothing.
        QTest::keyClicks(s.sheet->locationField()->lineEdit(), " ");
        s.clock.advance(1000);
        s.clock.advance(1000);
        QVERIFY(s.sheet->selectedPlace());
        // Still only the first request, even after the pause and the floor.
        QCOMPARE(s.geocoder.requests.size(), 1);
        // Another edit drops it: a save then asks for a place from the results.
        QTest::keyClick(s.sheet->locationField()->lineEdit(), Qt::Key_Backspace);
        QTest::keyClick(s.sheet->locationField()->lineEdit(), Qt::Key_Backspace);
        QVERIFY(!s.sheet->selectedPlace());
        QVERIFY(!s.sheet->selectedPlaceBanner()->isVisible());
        // A title is filled so that only the missing place blocks the save.
        QTest::keyClicks(s.sheet->titleField()->lineEdit(), "Night Porter");
        s.sheet->submitButton()->click();
        QCOMPARE(s.sheet->locationField()->errorText(),
                 std::optional<QString>("Please choose a location from results"));
        QVERIFY(s.host.requests("POST", "jobs").isEmpty());
    }

    void salaryRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QJsonValue>("stored");
        // Empty or blank salary is accepted and written as JSON null.
        QTest::newRow("empty") << "" << true << QJsonValue(QJsonValue::Null);
        QTest::newRow("spaces only") << "   " << true << QJsonValue(QJsonValue::Null);
        // Surrounding spaces are trimmed, so " 1500 " is written as the integer 1500.
        QTest::newRow("digits") << " 1500 " << true << QJsonValue(1500);
        // The largest qint64 is accepted and the next number up is rejected, so overflow counts as
        // invalid.
        QTest::newRow("the largest") << "9223372036854775807" << true << QJsonValue(qint64(9223372036854775807));
        QTest::newRow("too large") << "9223372036854775808" << false << QJsonValue();
        // Only the plain ASCII digits 0 to 9 are accepted: signs, prefixes, separators, inner
        // spaces, words and non-ASCII digits all fail.
        QTest::newRow("a sign") << "-5" << false << QJsonValue();
        QTest::newRow("a plus") << "+5" << false << QJsonValue();
        QTest::newRow("hexadecimal") << "0x10" << false << QJsonValue();
        QTest::newRow("a comma") << "1,500" << false << QJsonValue();
        QTest::newRow("a point") << "15.00" << false << QJsonValue();
        QTest::newRow("a space inside") << "1 500" << false << QJsonValue();
        QTest::newRow("a word") << "lots" << false << QJsonValue();
        QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662") << false << QJsonValue();
    }
    void salaryRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QJsonValue, stored);
        SheetHost s;
        // One returned row with an id makes the write count as done.
        s.host.gate.transport->handler = [](const HttpRequest&) { return testing::rows({QJsonObject{{"id", kJob}}}); };
        s.fillValid();
        s.sheet->salaryField()->setText(text);
        s.sheet->submitButton()->click();
        // An invalid salary stops the save before any request goes out.
        if (!valid) {
            QCOMPARE(s.sheet->salaryField()->errorText(), std::optional<QString>("Salary must contain digits only"));
            QVERIFY(s.host.requests("POST", "jobs").isEmpty());
            return;
        }
        QCOMPARE(s.sheet->salaryField()->errorText(), std::nullopt);
        QTRY_COMPARE(s.host.requests("POST", "jobs").size(), 1);
        const HttpRequest post = s.host.requests("POST", "jobs").first();
        QCOMPARE(supabase::testing::bodyOf(post).value("salary"), stored);
        // Integers travel as integers, never through a double.
        if (stored.isDouble())
            QVERIFY(post.body.contains("\"salary\":" + QByteArray::number(stored.toInteger())));
    }

    void validationMessagesAndTheirClearing()
    {
        SheetHost s;
        // With an empty title, no picked place and "12a" as the salary, all three messages appear
        // at once.
        s.sheet->salaryField()->setText("12a");
        s.sheet->submitButton()->click();
        QCOMPARE(s.sheet->titleField()->errorText(), std::optional<QString>("Job title is required"));
        QCOMPARE(s.sheet->locationField()->errorText(),
                 std::optional<QString>("Please choose a location from results"));
        QCOMPARE(s.sheet->salaryField()->errorText(), std::optional<QString>("Salary must contain digits only"));
        // Field messages alone never show the save alert.
        QVERIFY(!s.sheet->saveAlert()->isVisible());
        // Each field's own typing clears its message.
        QTest::keyClicks(s.sheet->titleField()->lineEdit(), "N");
        QCOMPARE(s.sheet->titleField()->errorText(), std::nullopt);
        QVERIFY(s.sheet->salaryField()->errorText().has_value());
        // Deleting "a" leaves "12"; the message goes because the field was edited, not because it
        // was checked again.
        QTest::keyClick(s.sheet->salaryField()->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(s.sheet->salaryField()->errorText(), std::nullopt);
        QVERIFY(s.sheet->locationField()->errorText().has_value());
        // A valid salary clears its message at the next save; the title stays valid.
        s.sheet->salaryField()->setText("12a");
        s.sheet->submitButton()->click();
        QVERIFY(s.sheet->salaryField()->errorText().has_value());
        // A valid salary clears its message on this save, yet no row is written because the place
        // is still missing.
        s.sheet->salaryField()->setText("12");
        s.sheet->submitButton()->click();
        QCOMPARE(s.sheet->salaryField()->errorText(), std::nullopt);
        QCOMPARE(s.sheet->titleField()->errorText(), std::nullopt);
        QVERIFY(s.host.requests("POST", "jobs").isEmpty());
    }

    void publishingWritesTheRow()
    {
        SheetHost s;
        s.host.gate.transport->handler = [](const HttpRequest&) { return testing::rows({QJsonObject{{"id", kJob}}}); };
        s.fillValid();
        // Each group's choice is changed from its default, so the written row shows the clicked
        // values.
        QTest::mouseClick(s.sheet->industryGroup()->pill("IT & Software"), Qt::LeftButton);
        QTest::mouseClick(s.sheet->employmentTypeGroup()->pill("Contract"), Qt::LeftButton);
        QTest::mouseClick(s.sheet->workModeGroup()->pill("Remote"), Qt::LeftButton);
        // Two trailing spaces on the title are expected trimmed off in the written row.
        QTest::keyClicks(s.sheet->titleField()->lineEdit(), "  ");
        s.sheet->salaryField()->setText("2500");
        // The description is trimmed while its markup is kept as given.
        s.sheet->descriptionField()->setText("  <i>Nights</i>  ");
        s.sheet->submitButton()->click();
        // The second click comes while the first save is running, and only one POST and one save
        // callback result.
        s.sheet->submitButton()->click();
        QTRY_COMPARE(s.saves, 1);
        const QList<HttpRequest> posts = s.host.requests("POST", "jobs");
        QCOMPARE(posts.size(), 1);
        // The body holds exactly these keys, with no id and no status for a new job.
        QCOMPARE(supabase::testing::bodyOf(posts[0]),
                 (QJsonObject{{"company_id", "user-1"},
                              {"title", "Night Porter"},
                              {"category", "IT & Software"},
                              {"salary", 2500},
                              {"description", "<i>Nights</i>"},
                              {"employment_type", "Contract"},
                              {"remote", "Remote"},
                              {"location", "Tirana, Albania"},
                              {"address", "Tirana, Somewhere"},
                              {"lat", 41.3},
                              {"lng", 19.8}}));
    }

    void savingAnEditKeepsTheStatusAndTheUnpickedPlace()
    {
        // The category is overridden to a value the save must keep as stored.
        SheetHost s(storedJob({{"category", "Hospitality"}}));
        s.host.gate.transport->handler = [](const HttpRequest&) { return testing::rows({QJsonObject{{"id", kJob}}}); };
        s.sheet->salaryField()->setText("1800");
        s.sheet->submitButton()->click();
        QTRY_COMPARE(s.saves, 1);
        const QList<HttpRequest> patches = s.host.requests("PATCH", "jobs");
        QCOMPARE(patches.size(), 1);
        // The PATCH narrows to the job by its id with an "eq." filter in the query.
        QCOMPARE(supabase::testing::queryValue(patches[0], "id"), QStringLiteral("eq.") + kJob);
        const QJsonObject body = supabase::testing::bodyOf(patches[0]);
        // status is left out of the body, so the stored "closed" stays.
        QVERIFY(!body.contains("status"));
        QCOMPARE(body.value("salary"), QJsonValue(1800));
        QCOMPARE(body.value("category"), QJsonValue("Hospitality"));
        // The stored coordinates go back unchanged, since no new place was picked and no search
        // was made.
        QCOMPARE(body.value("lat"), QJsonValue(41.3275));
        QVERIFY(s.geocoder.requests.isEmpty());
    }

    void failedSaves_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<QString>("message");
        // An empty answer means no row was written; the message names an update for an edit and
        // publishing for a new job.
        QTest::newRow("no row written, an edit")
            << true << 200 << QJsonValue(QJsonArray{}) << "This job could not be updated";
        QTest::newRow("no row written, a new job")
            << false << 201 << QJsonValue(QJsonArray{}) << "This job could not be published";
        // The server's message is used trimmed and with its first letter capitalised.
        QTest::newRow("refused") << true << 403
                                 << QJsonValue(QJsonObject{{"code", "42501"},
                                                           {"message", " new row violates row-level security policy "}})
                                 << "New row violates row-level security policy";
        // An empty message falls back to a general retry text.
        QTest::newRow("no message") << true << 500 << QJsonValue(QJsonObject{{"message", ""}})
                                    << "Job action failed. Please try again";
    }
    void failedSaves()
    {
        QFETCH(bool, editing);
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        QFETCH(QString, message);
        SheetHost s(editing ? std::optional<QJsonObject>(storedJob()) : std::nullopt);
        s.host.gate.transport->handler
            = [status, answer](const HttpRequest&) { return supabase::testing::jsonResponse(status, answer); };
        // A new job needs a valid form with a picked place before a save can go out; an edited job
        // already has one.
        if (!editing)
            s.fillValid();
        s.sheet->submitButton()->click();
        QTRY_VERIFY(s.sheet->saveAlert()->isVisible());
        QCOMPARE(s.host.requests(editing ? "PATCH" : "POST", "jobs").size(), 1);
        QCOMPARE(s.sheet->saveAlert()->title(), QStringLiteral("Could not save job"));
        QCOMPARE(s.sheet->saveAlert()->message(), message);
        // The callback never runs on failure, and the form keeps its title and place for another
        // try.
        QCOMPARE(s.saves, 0);
        QVERIFY(!s.sheet->isSaving());
        QCOMPARE(s.sheet->titleField()->text(), QStringLiteral("Night Porter"));
        QVERIFY(s.sheet->selectedPlace());
        // Typing in the title or salary field removes the alert.
        QTest::keyClicks(s.sheet->salaryField()->lineEdit(), "0");
        QVERIFY(!s.sheet->saveAlert()->isVisible());
    }

    void signedOutNothingIsWritten()
    {
        // An empty user id stands for signed out.
        SheetHost s(storedJob(), QString());
        s.sheet->submitButton()->click();
        // The alert shows straight away, since the save stops before the transport is reached.
        QVERIFY(s.sheet->saveAlert()->isVisible());
        QCOMPARE(s.sheet->saveAlert()->message(), QStringLiteral("Please sign in again"));
        QVERIFY(s.host.gate.transport->requests.isEmpty());
    }

    void aSuccessfulSaveClosesTheSheet()
    {
        SheetHost s;
        s.host.gate.transport->handler = [](const HttpRequest&) { return testing::rows({QJsonObject{{"id", kJob}}}); };
        int saved = 0;
        // The sheet is opened inside a bottom sheet so that a successful save can be seen closing
        // it.
        QPointer<AppBottomSheet> bottom = AppBottomSheet::open(s.host.window.get(), [&](AppBottomSheet*) {
            return new PostJobSheetContent(s.host.container(), PostJobSheetContent::industries(), kTypes, kModes,
                                           storedJob(), [&saved] { ++saved; });
        });
        auto* content = bottom->findChild<PostJobSheetContent*>();
        QVERIFY(content);
        content->submitButton()->click();
        QTRY_COMPARE(saved, 1);
        // The bottom sheet has begun closing after the callback ran once.
        QVERIFY(bottom->isClosing());
    }

    // A save its opener keeps outlives the sheet: the opener hears how the write ended whenever
    // the sheet went, `stored` runs once the job is stored, and the save goes once both the sheet
    // and the write are done with it.
    void aKeptSaveOutlivesItsSheet_data()
    {
        QTest::addColumn<bool>("closedWhileWriting");
        QTest::addColumn<bool>("written");
        QTest::newRow("stored, the sheet closed meanwhile") << true << true;
        QTest::newRow("stored, the sheet closes after it") << false << true;
        QTest::newRow("no row, the sheet closed meanwhile") << true << false;
    }
    void aKeptSaveOutlivesItsSheet()
    {
        QFETCH(bool, closedWhileWriting);
        QFETCH(bool, written);
        SheetHost s;
        s.host.gate.transport->handler = [written](const HttpRequest&) {
            return testing::rows(written ? QJsonArray{QJsonObject{{"id", kJob}}} : QJsonArray{});
        };
        // The opener parents the save, so the save is not tied to the sheet's life.
        QObject opener;
        int stored = 0;
        QList<bool> ended;
        // The QPointer turns null once the save is deleted, which the last check waits for.
        QPointer<JobSave> save = new JobSave(
            s.host.container(), [&stored] { ++stored; }, &opener);
        // ended carries whether a row was written, and is expected exactly once.
        connect(save, &JobSave::ended, &opener, [&ended](bool w) { ended << w; });
        QPointer<AppBottomSheet> bottom = AppBottomSheet::open(s.host.window.get(), [&](AppBottomSheet*) {
            return new PostJobSheetContent(s.host.container(), PostJobSheetContent::industries(), kTypes, kModes,
                                           storedJob(), save.data());
        });
        QPointer<PostJobSheetContent> content = bottom->findChild<PostJobSheetContent*>();
        QVERIFY(content);
        // With the latch closed the transport holds its reply, so the PATCH stays in flight until
        // open is called.
        Latch held;
        s.host.gate.transport->gate = &held;
        content->submitButton()->click();
        QTRY_COMPARE(s.host.requests("PATCH", "jobs").size(), 1);
        QVERIFY(save->isRunning());
        if (closedWhileWriting) {
            AppBottomSheet::dismissAll(s.host.window.get());
            // One second of the manual clock lets the closing sheet finish and be destroyed.
            s.clock.advance(1000);
            QTRY_VERIFY(!content);
            // The write still runs: the save stays for it.
            QVERIFY(save);
        }
        held.open();
        // ended fires once with the write's result, whether or not the sheet still exists.
        QTRY_COMPARE(ended, QList<bool>{written});
        QCOMPARE(stored, written ? 1 : 0);
        // Here the write ended first, so the save is still kept while the sheet is open, and goes
        // only once the sheet closes.
        if (!closedWhileWriting) {
            QVERIFY(save);
            s.clock.advance(1000);
            QTRY_VERIFY(!content);
        }
        // The save is deleted in every row even though its opener still lives.
        QTRY_VERIFY(!save);
    }
};

QTEST_MAIN(TestPostJobSheet)
#include "tst_post_job_sheet.moc"
