// The worker's jobs tab on the real application root against the local backend, signed in as a
// demo worker through the real sign-in flow: the job list as the demo data has it, a search, a
// filter with its badge, the saved jobs with a closed one, and the map with its pill, a place of
// several jobs and one job's detail sheet.

#include "app_machine.h"
#include "backend_test_client.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "features/dashboard/presentation/screens/worker/worker_jobs_screen.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_list.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_view.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_button.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_sheet.h"
#include "features/dashboard/presentation/widgets/worker/worker_saved_job_list.h"
#include "map/map_view.h"
#include "screen_lookup.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/sliding_page_area.h"
#include "shared/widgets/nav/app_side_nav.h"
#include "shared/widgets/nav/glass_tab_bar.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Every QTRY wait in this file is bounded by this timeout.
constexpr int kTimeoutMs = kEndToEndTimeoutMs;

// Demo job ids that are checked by key. The Site Foreman is one of Arta's saved jobs and is open.
// The concrete job is saved and closed. The sous chef and housekeeping jobs share the Istanbul
// place on the map.
const QString kSiteForeman = QStringLiteral("b0000000-0000-4000-8000-000000000002");
const QString kConcreteWorker = QStringLiteral("b0000000-0000-4000-8000-000000000006");
const QString kSousChef = QStringLiteral("b0000000-0000-4000-8000-000000000014");
const QString kHousekeeping = QStringLiteral("b0000000-0000-4000-8000-000000000015");

using Machine = DesktopMachine;

// Returns the title label text of each tile, in list order. Comparing the result against the
// database's newest-first query therefore checks order as well as membership.
QStringList titlesOf(const WorkerJobListPane* list)
{
    QStringList titles;
    for (QWidget* tile : list->list()->tiles())
        titles << qobject_cast<WorkerJobCard*>(tile)->titleText()->text();
    return titles;
}

// The status of each job, as the database holds it.
QHash<QString, QString> jobStatuses()
{
    // If the query fails, the hash stays empty. Each lookup then returns an empty string, so the
    // test's comparisons against "open" fail instead of passing vacuously.
    QSqlQuery query(BackendTestClient::database());
    QHash<QString, QString> out;
    // The uuid id is cast to text so that the keys match the QString ids the tile list uses as its
    // keys.
    if (query.exec(QStringLiteral("select id::text, status from public.jobs"))) {
        while (query.next())
            out.insert(query.value(0).toString(), query.value(1).toString());
    }
    return out;
}

// The titles of the newest open jobs, newest first, as the database holds them (other tests
// add jobs of their own to the shared backend).
QStringList newestOpenJobTitles(int count)
{
    QSqlQuery query(BackendTestClient::database());
    // The positional ? is bound by addBindValue to the limit. For example, newestOpenJobTitles(20)
    // returns at most twenty titles, the most recently created first.
    query.prepare(
        QStringLiteral("select title from public.jobs where status = 'open' order by created_at desc limit ?"));
    query.addBindValue(count);
    QStringList out;
    if (query.exec()) {
        while (query.next())
            out << query.value(0).toString();
    }
    return out;
}

// The jobs a worker saved.
QSet<QString> savedJobsOf(const QString& userId)
{
    QSqlQuery query(BackendTestClient::database());
    // The user id is bound as a string and cast to uuid for the comparison. job_id comes back as
    // text, so the set holds the same strings as the list's keys.
    query.prepare(QStringLiteral("select job_id::text from public.saved_jobs where user_id = cast(? as uuid)"));
    query.addBindValue(userId);
    QSet<QString> out;
    if (query.exec()) {
        while (query.next())
            out.insert(query.value(0).toString());
    }
    return out;
}

// Clicks the tab at the given index on the jobs screen's own tab bar.
void clickTab(WorkerJobsScreen* screen, int index)
{
    // The testing:: qualification reaches the helper that takes a tab bar, not this wrapper.
    testing::clickTab(screen->tabBar(), index);
}

}  // namespace

// Runs the whole jobs-tab scenario as one slot. Later stages rely on the earlier ones putting the
// search and the filters back to empty.
class TestWorkerJobsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Each stage ends where the next expects to start. The search and filter stages both restore
    // the original title list before the saved and map tabs are opened.
    void aDemoWorkerBrowsesSearchesFiltersAndOpensAPlace()
    {
        Machine machine;
        // Sign-in is attempted only once the router has reached /login.
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
        machine.signIn(demo::workerArta.email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker"), kTimeoutMs);
        // The branch scaffold must be present before machine.tab switches to tab 1, which the
        // route check confirms is /worker/jobs.
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<DashboardBranchScaffold>(), kTimeoutMs);
        machine.tab(1);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker/jobs"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<WorkerJobsScreen>(), kTimeoutMs);
        WorkerJobsScreen* screen = machine.find<WorkerJobsScreen>();

        // The newest open jobs, newest first: the demo's recent ones in their order, no closed one.
        auto* all = qobject_cast<WorkerJobList*>(screen->pages()->page(0));
        // Titles are read only once the pane has turned to its list face. Before that it would
        // hold no tiles.
        QTRY_COMPARE_WITH_TIMEOUT(all->face(), WorkerJobListPane::Face::list, kTimeoutMs);
        const QStringList titles = titlesOf(all);
        // The list must equal exactly the twenty newest open jobs in the database. Any extra,
        // missing or reordered title fails the comparison.
        QCOMPARE(titles, newestOpenJobTitles(20));
        // Statuses are fetched once. An id shown on the list but absent from the table yields an
        // empty string and fails the check.
        const QHash<QString, QString> statuses = jobStatuses();
        for (const QString& id : all->list()->keys())
            QCOMPARE(statuses.value(id), QStringLiteral("open"));
        // The jobs Arta saved (the Site Foreman among them) carry the mark, the others not.
        const QSet<QString> artaSaved = savedJobsOf(demo::workerArta.id);
        QVERIFY(artaSaved.contains(kSiteForeman));
        // This checks both directions: every saved card shows the mark, and every unsaved card
        // does not.
        for (const QString& id : all->list()->keys())
            QCOMPARE(qobject_cast<WorkerJobCard*>(all->list()->tile(id))->showsSaved(), artaSaved.contains(id));

        // A search, once the typing has settled.
        QTest::keyClicks(screen->searchField()->lineEdit(), QStringLiteral("welder"));
        // The list is checked only after the filter has taken the search text. Until then the
        // tiles may still be the unfiltered ones.
        QTRY_COMPARE_WITH_TIMEOUT(screen->filter().searchText(), QStringLiteral("welder"), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(titlesOf(all), QStringList{"Structural Welder"}, kTimeoutMs);
        // Selecting all and pressing Backspace clears the field in one edit, so the filter goes
        // straight from "welder" to no search.
        screen->searchField()->lineEdit()->selectAll();
        QTest::keyClick(screen->searchField()->lineEdit(), Qt::Key_Backspace);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->filter().search, kTimeoutMs);
        // With no search, the list must come back to the exact titles captured at the start.
        QTRY_COMPARE_WITH_TIMEOUT(titlesOf(all), titles, kTimeoutMs);

        // Transport, part-time: the forklift job in Vienna; the badge counts two filters.
        QTest::mouseClick(screen->filterButton()->button(), Qt::LeftButton);
        // The sheet is looked up only after it exists, and clicked only after it has finished
        // rising, so the clicks land on the pills where they come to rest.
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<WorkerJobsFilterSheet>(), kTimeoutMs);
        WorkerJobsFilterSheet* sheet = machine.find<WorkerJobsFilterSheet>();
        QTRY_VERIFY_WITH_TIMEOUT(sheetRisen(sheet), kTimeoutMs);
        // Checking the pill first turns a missing category into a clear failure, instead of a
        // click on a null widget.
        QVERIFY(sheet->categoryGroup()->pill("Transport"));
        QTest::mouseClick(sheet->categoryGroup()->pill("Transport"), Qt::LeftButton);
        QTest::mouseClick(sheet->employmentTypeGroup()->pill("Part-time"), Qt::LeftButton);
        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        // One count per chosen filter: Transport and Part-time give "2".
        QTRY_COMPARE_WITH_TIMEOUT(screen->filterButton()->badgeText(), QStringLiteral("2"), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(titlesOf(all), QStringList{"Forklift Operator"}, kTimeoutMs);
        // Applying closes the sheet, so it must be reopened for the reset.
        QTRY_VERIFY_WITH_TIMEOUT(!machine.find<WorkerJobsFilterSheet>(), kTimeoutMs);
        QTest::mouseClick(screen->filterButton()->button(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<WorkerJobsFilterSheet>(), kTimeoutMs);
        // The reopened sheet is a new instance, so the pointer is fetched again.
        sheet = machine.find<WorkerJobsFilterSheet>();
        QTRY_VERIFY_WITH_TIMEOUT(sheetRisen(sheet), kTimeoutMs);
        QTest::mouseClick(sheet->resetButton(), Qt::LeftButton);
        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        // With no active filter the badge text is empty, and the list returns to the starting
        // titles.
        QTRY_COMPARE_WITH_TIMEOUT(screen->filterButton()->badgeText(), QString(), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(titlesOf(all), titles, kTimeoutMs);
        // No bottom sheet may remain before switching to the saved tab.
        QTRY_VERIFY_WITH_TIMEOUT(!machine.find<AppBottomSheet>(), kTimeoutMs);

        // The saved jobs: the open foreman and the closed concrete job.
        clickTab(screen, 1);
        // The saved page may not be built the moment the tab is clicked, so the cast is retried
        // until it succeeds.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<WorkerSavedJobList*>(screen->pages()->page(1)), kTimeoutMs);
        auto* saved = qobject_cast<WorkerSavedJobList*>(screen->pages()->page(1));
        QTRY_COMPARE_WITH_TIMEOUT(saved->face(), WorkerJobListPane::Face::list, kTimeoutMs);
        // The keys are compared as sets, so the order of the saved cards does not matter, only
        // that exactly these two jobs appear.
        QCOMPARE(QSet<QString>(saved->list()->keys().cbegin(), saved->list()->keys().cend()),
                 (QSet<QString>{kSiteForeman, kConcreteWorker}));
        auto* concrete = qobject_cast<WorkerJobCard*>(saved->list()->tile(kConcreteWorker));
        // A closed job stays on the saved list, in saved mode, with the "View Details" label.
        QVERIFY(concrete->isClosed());
        QVERIFY(concrete->savedMode());
        QCOMPARE(concrete->detailsButton()->label(), QStringLiteral("View Details"));

        // The map: its pill counts the open jobs and their places.
        clickTab(screen, 2);
        // The map page is awaited the same way as the saved page. Markers are counted only once
        // its face is the map.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<WorkerJobMapView*>(screen->pages()->page(2)), kTimeoutMs);
        auto* mapView = qobject_cast<WorkerJobMapView*>(screen->pages()->page(2));
        QTRY_COMPARE_WITH_TIMEOUT(mapView->face(), WorkerJobMapView::Face::map, kTimeoutMs);
        // Matches text such as "23 open jobs · 18 map points", optionally followed by " · 4 legacy
        // locations". Capture 1 is the job count and capture 2 is the point count.
        const QRegularExpression pill(
            QStringLiteral("^(\\d+) open jobs \u00B7 (\\d+) map points( \u00B7 \\d+ legacy locations)?$"));
        const QRegularExpressionMatch counts = pill.match(mapView->statusText());
        // On a mismatch, the actual pill text is printed.
        QVERIFY2(counts.hasMatch(), qPrintable(mapView->statusText()));
        // The list holds only the newest twenty open jobs, so the map's open-job count can be
        // equal or larger but not smaller.
        QVERIFY(counts.captured(1).toInt() >= titles.size());
        // Each map point in the pill must be one marker on the map widget.
        QCOMPARE(counts.captured(2).toInt(), int(mapView->mapView()->markers().size()));

        // Istanbul holds the sous chef (by its coordinates) and the housekeeping job (by its name).
        const QString istanbul = QStringLiteral("41.00820:28.97840");
        QStringList here;
        for (const QJsonObject& job : mapView->jobsAt(istanbul))
            here << job.value("id").toString();
        // Both demo jobs must resolve to this one place: one through its coordinates, the other
        // through its location name.
        QVERIFY(here.contains(kSousChef) && here.contains(kHousekeeping));
        map::MapView* map = mapView->mapView();
        // The camera is centred on the place at zoom 14, so its pin is on screen at a known pixel.
        map->setCamera({41.0082, 28.9784}, 14);
        // The click point is the coordinate's screen position moved 33 pixels up.
        const QPointF pin = map->camera().toScreen({41.0082, 28.9784}) - QPointF(0, 33);
        QTest::mouseClick(map, Qt::LeftButton, {}, pin.toPoint());
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<AppBottomSheet>(), kTimeoutMs);
        AppBottomSheet* place = machine.find<AppBottomSheet>();
        // The sheet's content must have risen before its texts and rows are read.
        QTRY_VERIFY_WITH_TIMEOUT(sheetRisen(place->content()), kTimeoutMs);
        // The heading counts the jobs at the place. With two jobs it reads "2 jobs at this
        // location".
        QCOMPARE(visibleTexts(place).value(0), QString::number(here.size()) + QStringLiteral(" jobs at this location"));
        // One row per job at the place. Indexing rows by the position of the id in jobsAt relies
        // on the rows following the same order.
        QList<AppClickable*> rows = place->findChildren<AppClickable*>("jobAtPlaceRow");
        QCOMPARE(rows.size(), here.size());
        const int chef = int(here.indexOf(kSousChef));
        QCOMPARE(rows.at(chef)->accessibleName(), QStringLiteral("Sous Chef"));
        QTest::mouseClick(rows.at(chef), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<WorkerJobDetailSheet>(), kTimeoutMs);
        WorkerJobDetailSheet* detail = machine.find<WorkerJobDetailSheet>();
        QCOMPARE(detail->job().value("id").toString(), kSousChef);
        // Arta applied to the sous chef job already.
        QTRY_COMPARE_WITH_TIMEOUT(detail->applyButton()->label(), QStringLiteral("Applied"), kTimeoutMs);
        // The place stays selected while the detail sheet is open. Dismissing every sheet clears
        // the selection to nullopt.
        QCOMPARE(mapView->selectedPlaceKey(), std::optional<QString>(istanbul));
        AppBottomSheet::dismissAll(machine.root.get());
        QTRY_VERIFY_WITH_TIMEOUT(!mapView->selectedPlaceKey(), kTimeoutMs);
    }
};

QTEST_MAIN(TestWorkerJobsEndToEnd)
#include "tst_worker_jobs_end_to_end.moc"
