// The company's jobs on the real application root against the local backend, as a demo company
// signed in through the real sign-in flow: the list as the database has it, a job posted with a
// place picked from the geocoder, closed, reopened, edited and deleted through the card's menu and
// the job sheet, and what a demo worker reads of it meanwhile (the worker's job list, the job
// map's jobs at its place, the saved jobs and the job detail sheet).

#include "app_machine.h"
#include "backend_test_client.h"
#include "dashboard_backend_support.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/screens/company/company_jobs_screen.h"
#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "features/dashboard/presentation/screens/worker/worker_home_screen.h"
#include "features/dashboard/presentation/widgets/company/company_job_card.h"
#include "features/dashboard/presentation/widgets/company/post_job_sheet_content.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "screen_lookup.h"
#include "shared/services/job_location_search_provider.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/nav/app_side_nav.h"
#include "shared/widgets/status/app_badge.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Every wait in this file polls for at most the shared end-to-end timeout, so this one value sets
// how long a QTRY check or a settled read may take before the test fails.
constexpr int kTimeoutMs = kEndToEndTimeoutMs;

// The app on one machine, desktop-sized, its place search asking the local backend's geocoder.
class Machine : public DesktopMachine {
public:
    // The machine is built unopened so that the first open below already carries the geocoder
    // override. The geocoder member is initialised before this body runs, so it exists when open
    // is called.
    Machine() : DesktopMachine(Unopened{})
    {
        // The override hands the container a pointer to this machine's own geocoder. The service
        // therefore lives exactly as long as the Machine, and every place search in this app goes
        // to the local backend.
        open({jobLocationSearchServiceProvider.overrideWith([this](state::Ref&) { return &geocoder; })});
    }

    // Reads the provider's future and waits up to kTimeoutMs for it, returning the value. T cannot
    // be deduced from the provider, so callers name it, as in settled<QList<QJsonObject>>.
    template <class T> T settled(const auto& provider)
    {
        return waitForTask(container().readFuture(provider), kTimeoutMs);
    }

    // The geocoder path is appended to the backend address as plain text.
    JobLocationSearchService geocoder{QUrl(localBackendUrl().toString() + QStringLiteral("/geocoder"))};
};

// The tile is taken as a CompanyJobCard, which is what the company jobs list holds. The title
// comes from the card's job object, not from its widgets.
QString jobTitle(const QWidget* tile)
{
    return static_cast<const CompanyJobCard*>(tile)->job().value("title").toString();
}

// The job's columns as the database holds them, or nothing when it is gone.
std::optional<QVariantMap> storedJob(const QString& id)
{
    // Reads straight from the database, bypassing the app, so each check sees what was really
    // written.
    QSqlQuery query(BackendTestClient::database());
    // The salary is cast to text, so callers compare it as a string such as "2300" whatever its
    // numeric column type. The id is bound as text and cast to uuid.
    query.prepare(QStringLiteral("select status, salary::text, location, lat, lng, category, remote from public.jobs "
                                 "where id = cast(? as uuid)"));
    query.addBindValue(id);
    // A failed query and a missing row both give nullopt. A deleted job therefore reads as
    // nothing.
    if (!query.exec() || !query.next())
        return std::nullopt;
    QVariantMap row;
    // Each column is stored under its own name, so callers read "status", "salary" and the rest by
    // name.
    for (int i = 0; i < query.record().count(); ++i)
        row.insert(query.record().fieldName(i), query.value(i));
    return row;
}

// The open jobs of the job map that stand at the place.
int mapJobsAt(const QList<QJsonObject>& jobs, double lat, double lng)
{
    // Counts the jobs standing exactly at the given place. For example, two jobs at the place's
    // lat and lng plus one elsewhere give 2.
    int count = 0;
    for (const QJsonObject& job : jobs)
        count += qFuzzyCompare(job.value("lat").toDouble(), lat) && qFuzzyCompare(job.value("lng").toDouble(), lng);
    return count;
}

}  // namespace

class TestCompanyJobsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void aDemoCompanysJobsFromPostingToDeletion()
    {
        Machine company;
        company.signIn(demo::companyThames.email);
        QTRY_COMPARE_WITH_TIMEOUT(company.location(), QStringLiteral("/company"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(company.find<DashboardBranchScaffold>(), kTimeoutMs);
        company.tab(1);
        QTRY_COMPARE_WITH_TIMEOUT(company.location(), QStringLiteral("/company/jobs"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(company.find<CompanyJobsScreen>(), kTimeoutMs);
        CompanyJobsScreen* screen = company.find<CompanyJobsScreen>();
        // The screen may show another face before the list arrives, so the test waits for the list
        // face before reading tiles.
        QTRY_COMPARE_WITH_TIMEOUT(screen->face(), CompanyJobsScreen::Face::list, kTimeoutMs);

        // The demo jobs, newest first, the closed one with its badge.
        const QString nurse = QStringLiteral("b0000000-0000-4000-8000-000000000018");
        // The coordinator is the demo job that should carry the Closed badge; the nurse job should
        // show Open.
        const QString coordinator = QStringLiteral("b0000000-0000-4000-8000-000000000021");
        // All four demo jobs must be present; QVERIFY2 prints the missing id.
        for (const char* id : {"b0000000-0000-4000-8000-000000000018", "b0000000-0000-4000-8000-000000000019",
                               "b0000000-0000-4000-8000-000000000020", "b0000000-0000-4000-8000-000000000021"})
            QVERIFY2(screen->list()->tile(QString::fromLatin1(id)), id);
        // Each created_at must be no later than the one before it, so the list runs newest first.
        // Equal timestamps pass; the first tile has nothing to compare with.
        QString previous;
        for (QWidget* tile : screen->list()->tiles()) {
            const QString created = static_cast<CompanyJobCard*>(tile)->job().value("created_at").toString();
            QVERIFY(previous.isEmpty()
                    || QDateTime::fromString(created, Qt::ISODateWithMs)
                        <= QDateTime::fromString(previous, Qt::ISODateWithMs));
            previous = created;
        }
        QCOMPARE(static_cast<CompanyJobCard*>(screen->list()->tile(coordinator))->statusBadge()->label(),
                 QStringLiteral("Closed"));
        QCOMPARE(static_cast<CompanyJobCard*>(screen->list()->tile(nurse))->statusBadge()->label(),
                 QStringLiteral("Open"));

        // A demo worker's map before the post.
        Machine worker;
        // A second machine runs side by side, signed in as a demo worker, to read what the
        // company's changes do to a worker.
        worker.signIn(demo::workerElif.email);
        QTRY_COMPARE_WITH_TIMEOUT(worker.location(), QStringLiteral("/worker"), kTimeoutMs);
        // A default filter with no search, used for the map counts.
        const WorkerJobFilter all;

        // Post a job: part of a city, the geocoder's place, publish.
        const QString title = uniqueToken() + QStringLiteral(" Ward Clerk");
        QTest::mouseClick(screen->postButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(company.find<PostJobSheetContent>(), kTimeoutMs);
        PostJobSheetContent* sheet = company.find<PostJobSheetContent>();
        // Waits until the sheet has risen before typing into it.
        QTRY_VERIFY_WITH_TIMEOUT(sheetRisen(sheet), kTimeoutMs);
        QTest::keyClicks(sheet->titleField()->lineEdit(), title);
        // Only part of the name is typed; the local geocoder's first result is expected to be
        // Prizren.
        QTest::keyClicks(sheet->locationField()->lineEdit(), QStringLiteral("Prizr"));
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->resultRows().isEmpty(), kTimeoutMs);
        const JobLocationSelection place = sheet->placeResults().first();
        QCOMPARE(place.locationLabel, QStringLiteral("Prizren, Kosovo"));
        // Counted before posting, so the later check expects one more whatever demo jobs already
        // stand there. For example, 2 jobs before the post must become 3.
        const int atPrizren
            = mapJobsAt(worker.settled<QList<QJsonObject>>(workerJobsMapProvider(all)), place.lat, place.lng);
        // Clicking the result row picks the place, which fills the location field with its label.
        QTest::mouseClick(sheet->resultRows().first(), Qt::LeftButton);
        QCOMPARE(sheet->locationField()->text(), QStringLiteral("Prizren, Kosovo"));
        QTest::keyClicks(sheet->salaryField()->lineEdit(), QStringLiteral("2300"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        // The toast, the closed sheet and the list face are awaited in turn before the list is
        // read.
        QTRY_VERIFY_WITH_TIMEOUT(company.toasts().contains("Job published"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!company.find<PostJobSheetContent>(), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(screen->face(), CompanyJobsScreen::Face::list, kTimeoutMs);
        // Newest first, so the new job must become the first tile; its key is the new job's id.
        QTRY_COMPARE_WITH_TIMEOUT(jobTitle(screen->list()->tiles().first()), title, kTimeoutMs);
        const QString id = screen->list()->keys().first();
        std::optional<QVariantMap> stored = storedJob(id);
        QVERIFY(stored);
        QCOMPARE(stored->value("status").toString(), QStringLiteral("open"));
        QCOMPARE(stored->value("salary").toString(), QStringLiteral("2300"));
        QCOMPARE(stored->value("location").toString(), QStringLiteral("Prizren, Kosovo"));
        // No category was entered, and the stored job carries "General".
        QCOMPARE(stored->value("category").toString(), QStringLiteral("General"));
        // The stored latitude must equal the picked place's exactly.
        QCOMPARE(stored->value("lat").toDouble(), place.lat);

        // The worker finds it on the list and on the map at its place, and saves it.
        WorkerJobFilter search;
        // The search is the start of the title, which begins with a unique token, so it is meant
        // to match only this job.
        search.search = title.left(12);
        // Cached worker lists from before the post are dropped, so the next reads fetch again.
        worker.container().invalidate(workerJobsProvider);
        worker.container().invalidate(workerJobsMapProvider);
        QList<QJsonObject> listed = worker.settled<QList<QJsonObject>>(workerJobsProvider(search));
        QCOMPARE(idsOf(listed), QStringList{id});
        QCOMPARE(listed.first().value("company_name").toString(), QStringLiteral("Thames Care"));
        QCOMPARE(mapJobsAt(worker.settled<QList<QJsonObject>>(workerJobsMapProvider(all)), place.lat, place.lng),
                 atPrizren + 1);
        // Saves the job for the worker, so the saved list can be checked after closing.
        QVERIFY(waitForTask(setJobSaved(worker.container(), id, true), kTimeoutMs));

        // Close it: the badge follows, the worker's list drops it and its saved jobs keep it.
        auto card = [&] { return static_cast<CompanyJobCard*>(screen->list()->tile(id)); };
        // Waits for the card, opens its menu, and clicks the entry whose accessible name matches
        // the label; the test fails when no entry matches.
        auto choose = [&](const QString& label) {
            QTRY_VERIFY_WITH_TIMEOUT(card() && card()->isVisible(), kTimeoutMs);
            QTest::mouseClick(card()->menuButton(), Qt::LeftButton);
            QVERIFY(card()->isMenuOpen());
            for (AppClickable* item : card()->menuItems()) {
                if (item->accessibleName() == label) {
                    QTest::mouseClick(item, Qt::LeftButton);
                    return;
                }
            }
            QFAIL(qPrintable("no menu entry " + label));
        };
        choose(QStringLiteral("Mark as Closed"));
        QTRY_VERIFY_WITH_TIMEOUT(company.toasts().contains("Job marked as closed"), kTimeoutMs);
        QCOMPARE(storedJob(id)->value("status").toString(), QStringLiteral("closed"));
        QTRY_COMPARE_WITH_TIMEOUT(screen->face(), CompanyJobsScreen::Face::list, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(card()->statusBadge()->label(), QStringLiteral("Closed"), kTimeoutMs);
        worker.container().invalidate(workerJobsProvider);
        // The worker's job list shows only open jobs, while the saved list keeps the closed one
        // and reports its job_status.
        QVERIFY(worker.settled<QList<QJsonObject>>(workerJobsProvider(search)).isEmpty());
        const QList<QJsonObject> saved = worker.settled<QList<QJsonObject>>(workerSavedJobsProvider(search));
        QCOMPARE(idsOf(saved), QStringList{id});
        QCOMPARE(saved.first().value("job_status").toString(), QStringLiteral("closed"));

        // Reopen it.
        choose(QStringLiteral("Reopen Job"));
        QTRY_VERIFY_WITH_TIMEOUT(company.toasts().contains("Job reopened"), kTimeoutMs);
        QCOMPARE(storedJob(id)->value("status").toString(), QStringLiteral("open"));
        QTRY_COMPARE_WITH_TIMEOUT(card()->statusBadge()->label(), QStringLiteral("Open"), kTimeoutMs);

        // Edit its salary; the worker's detail sheet shows the new one.
        choose(QStringLiteral("Edit Job"));
        QTRY_VERIFY_WITH_TIMEOUT(company.find<PostJobSheetContent>(), kTimeoutMs);
        sheet = company.find<PostJobSheetContent>();
        QTRY_VERIFY_WITH_TIMEOUT(sheetRisen(sheet), kTimeoutMs);
        // The edit sheet comes prefilled: editing mode, the picked place shown, and the old
        // salary.
        QVERIFY(sheet->isEditing());
        QVERIFY(sheet->selectedPlaceBanner()->isVisible());
        QCOMPARE(sheet->salaryField()->text(), QStringLiteral("2300"));
        QLineEdit* salary = sheet->salaryField()->lineEdit();
        // Selecting everything first makes the typed salary replace the old one instead of
        // extending it.
        salary->selectAll();
        QTest::keyClicks(salary, QStringLiteral("2750"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(company.toasts().contains("Job updated"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!company.find<PostJobSheetContent>(), kTimeoutMs);
        QCOMPARE(storedJob(id)->value("salary").toString(), QStringLiteral("2750"));
        // Editing the salary leaves the reopened status as it was.
        QCOMPARE(storedJob(id)->value("status").toString(), QStringLiteral("open"));
        worker.container().invalidate(workerJobsProvider);
        listed = worker.settled<QList<QJsonObject>>(workerJobsProvider(search));
        QCOMPARE(idsOf(listed), QStringList{id});
        QTRY_VERIFY_WITH_TIMEOUT(worker.find<WorkerHomeScreen>(), kTimeoutMs);
        // Opens the worker's detail sheet directly from the listed job object.
        openWorkerJobDetailSheet(worker.find<WorkerHomeScreen>(), listed.first());
        QTRY_VERIFY_WITH_TIMEOUT(worker.find<WorkerJobDetailSheet>(), kTimeoutMs);
        // The detail sheet must show the new salary as a euro chip; on failure every chip label is
        // printed.
        QVERIFY2(worker.find<WorkerJobDetailSheet>()->chipLabels().contains(QStringLiteral("\u20AC2750")),
                 qPrintable(worker.find<WorkerJobDetailSheet>()->chipLabels().join(" | ")));
        // Closes the worker's sheets, leaving that machine's screen clear.
        AppBottomSheet::dismissAll(worker.root.get());

        // Delete it, after the confirmation.
        choose(QStringLiteral("Delete Job"));
        // The confirmation's Delete button is waited for, then for its sheet to rise, and only
        // then clicked.
        QTRY_VERIFY_WITH_TIMEOUT(visibleButton(company.root.get(), "Delete"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(sheetRisen(visibleButton(company.root.get(), "Delete")), kTimeoutMs);
        QTest::mouseClick(visibleButton(company.root.get(), "Delete"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(company.toasts().contains("Job deleted"), kTimeoutMs);
        // No row means the job is gone from the database.
        QVERIFY(!storedJob(id));
        QTRY_COMPARE_WITH_TIMEOUT(screen->face(), CompanyJobsScreen::Face::list, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->list()->tile(id), kTimeoutMs);
        // The deletion touches only this job; the demo nurse job stays listed.
        QVERIFY(screen->list()->tile(nurse));
    }
};

// Creates the application and runs each private slot as a test.
QTEST_MAIN(TestCompanyJobsEndToEnd)
#include "tst_company_jobs_end_to_end.moc"
