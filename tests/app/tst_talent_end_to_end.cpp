// The company's talent screen on the real application root against the local backend, signed in
// through the real sign-in flow: Discover lists the demo workers in their order, the filter sheet
// narrows them as the demo data says, saving and unsaving a worker moves them on and off the
// Saved page (and the database), the Applicants page lists the company's applicants, and a
// tile's "Profile" opens the worker's profile.
//
// Other tests add workers of their own to the shared backend while this one runs, so the lists
// are compared on the demo workers they hold.

#include "app_machine.h"
#include "backend_test_client.h"
#include "dashboard_backend_support.h"
#include "dashboard_screen_host.h"
#include "features/auth/presentation/screens/role_selection_screen.h"
#include "features/dashboard/presentation/screens/company/company_talent_screen.h"
#include "features/dashboard/presentation/screens/company/company_worker_profile_screen.h"
#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "features/dashboard/presentation/widgets/company/company_applicant_tile.h"
#include "features/dashboard/presentation/widgets/company/company_talent_applicants_content.h"
#include "features/dashboard/presentation/widgets/company/company_talent_discover_content.h"
#include "features/dashboard/presentation/widgets/company/company_talent_filter_sheet.h"
#include "features/dashboard/presentation/widgets/company/company_worker_tile.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_button.h"
#include "screen_lookup.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/sliding_page_area.h"
#include "shared/widgets/nav/app_side_nav.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "shared/widgets/paint/app_text.h"

#include <QSqlQuery>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

constexpr int kTimeoutMs = kEndToEndTimeoutMs;

// The demo workers.
// (A function: the demo accounts are constants of another file, made in no fixed order.)
QStringList demoWorkers()
{
    return {demo::workerArta.id, demo::workerMira.id,  demo::workerBlerim.id,
            demo::workerElif.id, demo::workerJonas.id, demo::workerDren.id};
}

// The demo workers as Discover orders them: open to work first, then the most recently updated,
// read from the stored profiles (other tests sign demo workers in and edit them, which moves them).
QStringList demoOrder()
{
    QSqlQuery query(BackendTestClient::database());
    query.prepare(
        QStringLiteral("select id::text from private.worker_profiles where id::text = any(string_to_array(?, ',')) "
                       "order by open_to_work desc, updated_at desc, id"));
    query.addBindValue(demoWorkers().join(QLatin1Char(',')));
    QStringList ids;
    if (query.exec()) {
        while (query.next())
            ids << query.value(0).toString();
    }
    return ids;
}

using Machine = DesktopMachine;

// The demo workers among the page's tiles, in the page's order.
QStringList demoWorkersOn(const CompanyTalentDiscoverContent* page)
{
    QStringList ids;
    if (!page || page->face() != CompanyTalentDiscoverContent::Face::grid) {
        if (page && page->face() == CompanyTalentDiscoverContent::Face::error)
            qWarning().noquote() << "talent page:" << page->messageText()->text();
        return ids;
    }
    for (QWidget* tile : page->grid()->tiles()) {
        const QString id = qobject_cast<CompanyWorkerTile*>(tile)->workerId();
        if (demoWorkers().contains(id))
            ids << id;
    }
    return ids;
}

QStringList demoIds(std::initializer_list<const DemoAccount*> accounts)
{
    QStringList ids;
    for (const DemoAccount* account : accounts)
        ids << account->id;
    return ids;
}

QStringList savedWorkersOf(const QString& companyEmail)
{
    QSqlQuery query(BackendTestClient::database());
    query.prepare(QStringLiteral("select s.worker_id::text from public.saved_workers s join public.users u on "
                                 "u.id = s.company_id where u.email = ? order by 1"));
    query.addBindValue(companyEmail);
    QStringList ids;
    if (query.exec()) {
        while (query.next())
            ids << query.value(0).toString();
    }
    return ids;
}

// The workers who applied to the company's jobs, newest application first, as stored.
QStringList applicantsOf(const QString& companyId)
{
    QSqlQuery query(BackendTestClient::database());
    query.prepare(QStringLiteral("select user_id::text from public.applications where company_id = cast(? as uuid) "
                                 "order by created_at desc"));
    query.addBindValue(companyId);
    QStringList ids;
    if (query.exec()) {
        while (query.next())
            ids << query.value(0).toString();
    }
    return ids;
}

QStringList applicantsOn(const CompanyTalentApplicantsContent* page)
{
    QStringList ids;
    if (!page || page->face() != CompanyTalentApplicantsContent::Face::list)
        return ids;
    for (QWidget* tile : page->list()->tiles())
        ids << qobject_cast<CompanyApplicantTile*>(tile)->workerId();
    return ids;
}

// Opens the filter sheet, lets `choose` pick in it and applies it.
void applyFilters(Machine& machine, CompanyTalentScreen* screen,
                  const std::function<void(CompanyTalentFilterSheet*)>& choose)
{
    QTest::mouseClick(screen->filterButton()->button(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(machine.find<CompanyTalentFilterSheet>(), kTimeoutMs);
    CompanyTalentFilterSheet* sheet = machine.find<CompanyTalentFilterSheet>();
    QTRY_VERIFY_WITH_TIMEOUT(sheetRisen(sheet), kTimeoutMs);
    choose(sheet);
    QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!machine.find<CompanyTalentFilterSheet>(), kTimeoutMs);
}

CompanyTalentScreen* openTalent(Machine& machine)
{
    machine.tab(2);
    [&] { QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/company/talent"), kTimeoutMs); }();
    CompanyTalentScreen* screen = nullptr;
    [&] { QTRY_VERIFY_WITH_TIMEOUT((screen = machine.find<CompanyTalentScreen>()), kTimeoutMs); }();
    return screen;
}

void selectTab(CompanyTalentScreen* screen, int index)
{
    clickTab(screen->tabBar(), index);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->pages()->isSliding(), kTimeoutMs);
}

}  // namespace

class TestTalentEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void aNewCompanyFiltersSavesAndUnsavesWorkers()
    {
        // A company of this run, so the demo companies' saved workers stay as seeded.
        Machine machine;
        const QString email = freshEmail(QStringLiteral("e2e-talent"));
        machine.signIn(email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/role-selection"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<RoleSelectionScreen>(), kTimeoutMs);
        QTest::mouseClick(machine.find<RoleSelectionScreen>()->companyOption(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/company"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<DashboardBranchScaffold>(), kTimeoutMs);

        CompanyTalentScreen* screen = openTalent(machine);
        QVERIFY(screen);
        QTRY_COMPARE_WITH_TIMEOUT(demoWorkersOn(screen->workerPage()), demoOrder(), kTimeoutMs);

        // Female, part-time: Mira and Elif; then junior as well: Mira.
        applyFilters(machine, screen, [](CompanyTalentFilterSheet* sheet) {
            QTest::mouseClick(sheet->genderChoices()->pill("Female"), Qt::LeftButton);
            QTest::mouseClick(sheet->employmentChoices()->pill("Part-time"), Qt::LeftButton);
        });
        QCOMPARE(screen->filterButton()->badgeText(), QStringLiteral("2"));
        QTRY_COMPARE_WITH_TIMEOUT(demoWorkersOn(screen->workerPage()), demoIds({&demo::workerMira, &demo::workerElif}),
                                  kTimeoutMs);
        applyFilters(machine, screen, [](CompanyTalentFilterSheet* sheet) {
            QTest::mouseClick(sheet->experienceChoices()->pill("Junior"), Qt::LeftButton);
        });
        QTRY_COMPARE_WITH_TIMEOUT(demoWorkersOn(screen->workerPage()), demoIds({&demo::workerMira}), kTimeoutMs);

        // Nobody saved yet.
        selectTab(screen, 1);
        QTRY_COMPARE_WITH_TIMEOUT(screen->workerPage()->face(), CompanyTalentDiscoverContent::Face::empty, kTimeoutMs);
        QCOMPARE(screen->workerPage()->messageText()->text(), QStringLiteral("No saved workers yet"));

        // Save Mira on Discover: she is on the Saved page and in the database.
        selectTab(screen, 0);
        CompanyTalentDiscoverContent* discover = screen->workerPage();
        QTRY_VERIFY_WITH_TIMEOUT(discover->tile(demo::workerMira.id), kTimeoutMs);
        CompanyWorkerTile* mira = discover->tile(demo::workerMira.id);
        QTRY_VERIFY_WITH_TIMEOUT(mira->saveButton()->isEnabled(), kTimeoutMs);
        QVERIFY(!mira->isSaved());
        QTest::mouseClick(mira->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(machine.toasts().contains("Worker saved"), kTimeoutMs);
        QVERIFY(mira->isSaved());
        QCOMPARE(savedWorkersOf(email), QStringList{demo::workerMira.id});
        selectTab(screen, 1);
        QTRY_COMPARE_WITH_TIMEOUT(demoWorkersOn(screen->workerPage()), demoIds({&demo::workerMira}), kTimeoutMs);
        QCOMPARE(screen->workerPage()->grid()->keys(), QStringList{"saved-" + demo::workerMira.id});

        // Unsave her there: she leaves the page and the database.
        CompanyWorkerTile* saved = screen->workerPage()->tile(demo::workerMira.id);
        QTRY_VERIFY_WITH_TIMEOUT(saved->isSaved() && saved->saveButton()->isEnabled(), kTimeoutMs);
        QTest::mouseClick(saved->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(machine.toasts().contains("Removed from saved workers"), kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(screen->workerPage()->face(), CompanyTalentDiscoverContent::Face::empty, kTimeoutMs);
        QVERIFY(savedWorkersOf(email).isEmpty());
        selectTab(screen, 0);
        QTRY_VERIFY_WITH_TIMEOUT(screen->workerPage()->tile(demo::workerMira.id), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(screen->workerPage()->tile(demo::workerMira.id)->saveButton()->isEnabled(),
                                 kTimeoutMs);
        QVERIFY(!screen->workerPage()->tile(demo::workerMira.id)->isSaved());
    }

    void aDemoCompanyReachesItsApplicantsAndAWorkersProfile()
    {
        Machine machine;
        machine.signIn(demo::companyDardania.email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/company"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<DashboardBranchScaffold>(), kTimeoutMs);
        CompanyTalentScreen* screen = openTalent(machine);
        QVERIFY(screen);

        // Its saved workers, as seeded.
        selectTab(screen, 1);
        QTRY_COMPARE_WITH_TIMEOUT(demoWorkersOn(screen->workerPage()), demoIds({&demo::workerArta, &demo::workerDren}),
                                  kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(screen->workerPage()->tile(demo::workerDren.id)->isSaved(), kTimeoutMs);

        // The Applicants page lists who applied to its jobs; the search row is gone meanwhile.
        selectTab(screen, 2);
        QVERIFY(!screen->workerPage());
        auto* applicants = qobject_cast<CompanyTalentApplicantsContent*>(screen->pages()->page(2));
        QVERIFY(applicants);
        QTRY_COMPARE_WITH_TIMEOUT(applicants->face(), CompanyTalentApplicantsContent::Face::list, kTimeoutMs);
        const QStringList stored = applicantsOf(demo::companyDardania.id);
        QVERIFY(stored.contains(demo::workerJonas.id));
        QTRY_COMPARE_WITH_TIMEOUT(applicantsOn(applicants), stored, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(screen->searchRow()->height(), 0, kTimeoutMs);

        // "Profile" opens the worker's profile over the shell.
        selectTab(screen, 0);
        QTRY_VERIFY_WITH_TIMEOUT(screen->workerPage()->tile(demo::workerJonas.id), kTimeoutMs);
        QTest::mouseClick(screen->workerPage()->tile(demo::workerJonas.id)->profileButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(machine.app->router()->matchedPath(), QStringLiteral("/company/workers/:workerId"),
                                  kTimeoutMs);
        QCOMPARE(machine.app->router()->currentState().pathParameter("workerId"), demo::workerJonas.id);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<CompanyWorkerProfileScreen*>(machine.app->currentPage()), kTimeoutMs);
        auto* profile = qobject_cast<CompanyWorkerProfileScreen*>(machine.app->currentPage());
        QTRY_COMPARE_WITH_TIMEOUT(profile->face(), CompanyWorkerProfileScreen::Face::data, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(visibleTexts(profile).contains("Jonas Weber"), kTimeoutMs);
    }
};

QTEST_MAIN(TestTalentEndToEnd)
#include "tst_talent_end_to_end.moc"
