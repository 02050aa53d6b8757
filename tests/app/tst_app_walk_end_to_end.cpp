// The whole app, walked on the real application root against the local backend, in one window:
// a demo worker signs in and visits every tab and every screen behind it (home, notifications,
// jobs list, a job's sheet, saved jobs, map, applications, chat list, a conversation, settings),
// signs out from the settings, and a demo company signs in and does the same (home,
// notifications, jobs, the post sheet, the talent pages, an applicant's detail, a worker's
// profile, chat list, a conversation, settings). Each visit waits for the screen's data with no
// skeleton left on display and saves a picture of the window under the gallery's walk/ folder;
// any warning Qt prints on the way fails the test.

#include "app_machine.h"
#include "dashboard_screen_host.h"
#include "features/chat/presentation/screens/chat_detail_screen.h"
#include "features/chat/presentation/screens/chat_screen.h"
#include "features/chat/presentation/widgets/chat_conversation_list.h"
#include "features/chat/presentation/widgets/chat_detail.h"
#include "features/chat/presentation/widgets/chat_message_list_pane.h"
#include "features/dashboard/presentation/screens/company/company_applicant_detail_screen.h"
#include "features/dashboard/presentation/screens/company/company_home_screen.h"
#include "features/dashboard/presentation/screens/company/company_jobs_screen.h"
#include "features/dashboard/presentation/screens/company/company_talent_screen.h"
#include "features/dashboard/presentation/screens/company/company_worker_profile_screen.h"
#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "features/dashboard/presentation/screens/dashboard_home_layout.h"
#include "features/dashboard/presentation/screens/worker/worker_apps_screen.h"
#include "features/dashboard/presentation/screens/worker/worker_home_screen.h"
#include "features/dashboard/presentation/screens/worker/worker_jobs_screen.h"
#include "features/dashboard/presentation/widgets/company/company_applicant_tile.h"
#include "features/dashboard/presentation/widgets/company/company_talent_applicants_content.h"
#include "features/dashboard/presentation/widgets/company/company_talent_discover_content.h"
#include "features/dashboard/presentation/widgets/company/company_worker_tile.h"
#include "features/dashboard/presentation/widgets/company/post_job_sheet_content.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_list.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_view.h"
#include "features/dashboard/presentation/widgets/worker/worker_saved_job_list.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "features/notifications/presentation/widgets/notifications_sheet.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/widgets/settings_account_section.h"
#include "map/map_view.h"
#include "map/tile_painter.h"
#include "map/tile_source.h"
#include "screen_lookup.h"
#include "shared/widgets/animation/animated_appear.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/dashboard/dashboard_overview_section.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/sliding_page_area.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/skeleton_bone.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/app_side_nav.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "shared/widgets/paint/app_text.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace talvine;
using namespace talvine::testing;

namespace {

constexpr int kTimeoutMs = kEndToEndTimeoutMs;

// Every warning and critical message printed while the walk runs; each is also passed on.
QStringList& printedWarnings()
{
    static QStringList warnings;
    return warnings;
}

QtMessageHandler previousHandler = nullptr;

// Qt's offscreen platform says this whenever a window's size limits change; the platform has no
// window manager to pass them to, and nothing is wrong.
const QString kOffscreenSizeHints = QStringLiteral("This plugin does not support propagateSizeHints()");

void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg) && text != kOffscreenSizeHints)
        printedWarnings() << QStringLiteral("[%1] %2").arg(QString::fromUtf8(context.category ? context.category : ""),
                                                           text);
    if (previousHandler)
        previousHandler(type, context, text);
}

// The class names from a widget up to the window, to say where a skeleton stands.
QString pathOf(const QWidget* widget)
{
    QStringList names;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        names.prepend(QString::fromLatin1(w->metaObject()->className()));
    return names.join(QStringLiteral(" > "));
}

// One window walked through: the machine, its visible widgets and the pictures of what it shows.
class Walk : public DesktopMachine {
public:
    Walk() : DesktopMachine(Unopened{})
    {
        QDir(directory()).removeRecursively();
        QDir().mkpath(directory());
        // A desktop that knows where it is: the map shows the worker's position.
        plugins.geolocation->current = plugins::GeoPosition{42.6629, 21.1655, 25, QDateTime::currentDateTimeUtc()};
        open();
    }

    static QString directory() { return QStringLiteral(TALVINE_GALLERY_DIR "/walk"); }

    // Where a skeleton shows in the window now, or "" when none does.
    QString skeletonShown() const
    {
        for (const AppSkeletonizer* skeleton : root->findChildren<AppSkeletonizer*>()) {
            if (skeleton->isVisible())
                return pathOf(skeleton);
        }
        for (const SkeletonBone* bone : root->findChildren<SkeletonBone*>()) {
            if (bone->isVisible())
                return pathOf(bone);
        }
        return QString();
    }

    // What still moves on display towards a rest (spinners, which run on, do not count), or "".
    QString moving() const
    {
        for (const AnimationController* animation : root->findChildren<AnimationController*>()) {
            const QObject* owner = animation->parent();
            while (owner && !owner->isWidgetType())
                owner = owner->parent();
            const auto* widget = static_cast<const QWidget*>(owner);
            if (widget && widget->isVisible() && animation->isAnimating() && !animation->isRepeating())
                return pathOf(widget);
        }
        for (const AnimatedAppear* appear : root->findChildren<AnimatedAppear*>()) {
            if (appear->isVisible() && appear->progress() < 1)
                return pathOf(appear);
        }
        return QString();
    }

    // Waits until `ready` holds with no skeleton on display and nothing moving, then saves the
    // window as `name`. On a timeout says what is wrong.
    bool shows(const QString& name, const std::function<bool()>& ready)
    {
        if (!QTest::qWaitFor([&] { return ready() && skeletonShown().isEmpty() && moving().isEmpty(); }, kTimeoutMs)) {
            failure = name
                + (!ready()                         ? QStringLiteral(": its data never came")
                       : !skeletonShown().isEmpty() ? QStringLiteral(": a skeleton shows at ") + skeletonShown()
                                                    : QStringLiteral(": still moving: ") + moving());
            return false;
        }
        const QString file
            = QStringLiteral("%1/%2-%3.png").arg(directory()).arg(++shots, 2, 10, QLatin1Char('0')).arg(name);
        if (!root->grab().save(file)) {
            failure = QStringLiteral("could not save ") + file;
            return false;
        }
        return true;
    }

    bool at(const QString& location)
    {
        return QTest::qWaitFor([&] { return this->location() == location; }, kTimeoutMs);
    }
    bool closeSheets()
    {
        AppBottomSheet::dismissAll(root.get());
        return QTest::qWaitFor([&] { return !find<AppBottomSheet>(); }, kTimeoutMs);
    }
    // The bell of the header shown now.
    NotificationBellAction* bell() const
    {
        for (AppScreenHeader* header : root->findChildren<AppScreenHeader*>()) {
            if (!header->isVisible())
                continue;
            for (QWidget* action : header->actions()) {
                if (auto* bell = qobject_cast<NotificationBellAction*>(action))
                    return bell;
            }
        }
        return nullptr;
    }

    QString failure;
    int shots = 0;
};

#define WALK_TO(walk, location) QVERIFY2((walk).at(location), qPrintable(QStringLiteral("never reached ") + (location)))
#define WALK_SHOWS(walk, name, ready) QVERIFY2((walk).shows(QString::fromUtf8(name), ready), qPrintable((walk).failure))

}  // namespace

class TestAppWalkEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Every walk starts from empty file caches: map tiles kept by an earlier run would come
        // from the disk, and the map would never ask the network for the tiles the walk waits on.
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
        previousHandler = qInstallMessageHandler(recordWarnings);
    }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    // Whatever the walk printed as a warning fails it, all of them listed.
    void cleanup()
    {
        const QStringList warnings = std::exchange(printedWarnings(), {});
        QVERIFY2(warnings.isEmpty(),
                 qPrintable(QStringLiteral("Qt printed warnings:\n") + warnings.join(QLatin1Char('\n'))));
    }

    void aWorkerThenACompanyVisitEveryScreen();

private:
    void walkTheWorker(Walk& walk);
    void walkTheCompany(Walk& walk);
    void openTheNotifications(Walk& walk, const char* side);
};

void TestAppWalkEndToEnd::aWorkerThenACompanyVisitEveryScreen()
{
    Walk walk;
    WALK_TO(walk, QStringLiteral("/login"));
    WALK_SHOWS(walk, "login", [&] { return true; });

    walk.signIn(demo::workerArta.email);
    walkTheWorker(walk);
    if (QTest::currentTestFailed())
        return;

    // Signs out from the settings, into the sign-in screen of the same window.
    QPointer<TalvineApp> workersRoot = walk.app;
    QTest::mouseClick(walk.find<SettingsScreen>()->accountSection()->logoutButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!workersRoot, kTimeoutMs);
    WALK_TO(walk, QStringLiteral("/login"));
    WALK_SHOWS(walk, "signed-out", [&] { return true; });

    walk.signIn(demo::companyDardania.email);
    walkTheCompany(walk);
}

void TestAppWalkEndToEnd::openTheNotifications(Walk& walk, const char* side)
{
    NotificationBellAction* bell = walk.bell();
    QVERIFY(bell);
    QTest::mouseClick(bell->button(), Qt::LeftButton);
    WALK_SHOWS(walk, QByteArray(side) + "-notifications", [&] {
        NotificationsSheet* sheet = walk.find<NotificationsSheet>();
        return sheet && sheetRisen(sheet) && !sheet->rows().isEmpty();
    });
    QVERIFY(walk.closeSheets());
}

void TestAppWalkEndToEnd::walkTheWorker(Walk& walk)
{
    // Home, and the bell over it.
    WALK_TO(walk, QStringLiteral("/worker"));
    WALK_SHOWS(walk, "worker-home", [&] {
        WorkerHomeScreen* home = walk.find<WorkerHomeScreen>();
        return home && home->home()->face() == DashboardHomeLayout::Face::list
            && home->home()->overview()->nameText()->text() == QLatin1String("Arta Krasniqi");
    });
    openTheNotifications(walk, "worker");
    if (QTest::currentTestFailed())
        return;

    // The jobs tab: the list, a job's sheet, the saved jobs and the map.
    walk.tab(1);
    WALK_TO(walk, QStringLiteral("/worker/jobs"));
    QTRY_VERIFY_WITH_TIMEOUT(walk.find<WorkerJobsScreen>(), kTimeoutMs);
    WorkerJobsScreen* jobs = walk.find<WorkerJobsScreen>();
    auto* all = qobject_cast<WorkerJobList*>(jobs->pages()->page(0));
    QVERIFY(all);
    WALK_SHOWS(walk, "worker-jobs",
               [&] { return all->face() == WorkerJobListPane::Face::list && !jobs->pages()->isSliding(); });
    QTest::mouseClick(qobject_cast<WorkerJobCard*>(all->list()->tiles().first())->detailsButton(), Qt::LeftButton);
    WALK_SHOWS(walk, "worker-job-sheet", [&] {
        WorkerJobDetailSheet* sheet = walk.find<WorkerJobDetailSheet>();
        return sheet && sheetRisen(sheet) && !sheet->applyButton()->label().isEmpty();
    });
    QVERIFY(walk.closeSheets());

    clickTab(jobs->tabBar(), 1);
    WALK_SHOWS(walk, "worker-saved", [&] {
        auto* saved = qobject_cast<WorkerSavedJobList*>(jobs->pages()->page(1));
        return saved && saved->face() == WorkerJobListPane::Face::list && !jobs->pages()->isSliding();
    });
    clickTab(jobs->tabBar(), 2);
    // The tiles the map shows at its zoom.
    const auto shownTiles = [](const map::MapView* view) {
        const map::TileLayer& layer = view->tileSource()->layer();
        return view->camera().visibleTiles(
            map::TilePainter::tileZoom(view->camera().zoom(), layer.minZoom, layer.maxNativeZoom));
    };
    WALK_SHOWS(walk, "worker-map", [&] {
        auto* map = qobject_cast<WorkerJobMapView*>(jobs->pages()->page(2));
        if (!map || map->face() != WorkerJobMapView::Face::map || jobs->pages()->isSliding()
            || map->mapView()->isAnimating())
            return false;
        // Its tiles asked for and each of them come, or failed.
        const map::TileSource* tiles = map->mapView()->tileSource();
        if (!tiles || tiles->networkRequestCount() == 0 || tiles->inFlightCount() > 0 || tiles->queuedCount() > 0)
            return false;
        const QList<map::TileId> shown = shownTiles(map->mapView());
        return std::all_of(shown.begin(), shown.end(),
                           [tiles](const map::TileId& t) { return tiles->cached(t) || tiles->isFailed(t); });
    });
    // Drawn on tiles, each served by the test backend.
    {
        const map::MapView* view = qobject_cast<WorkerJobMapView*>(jobs->pages()->page(2))->mapView();
        const map::TileSource* tiles = view->tileSource();
        QVERIFY(tiles->layer().urlTemplate.startsWith(localBackendUrl().toString() + QStringLiteral("/tiles/")));
        const QList<map::TileId> shown = shownTiles(view);
        QVERIFY(!shown.isEmpty());
        for (const map::TileId& tile : shown)
            QVERIFY2(tiles->cached(tile) && !tiles->isFailed(tile),
                     qPrintable(QStringLiteral("tile %1/%2/%3 failed").arg(tile.z).arg(tile.x).arg(tile.y)));
    }

    // Applications.
    walk.tab(2);
    WALK_TO(walk, QStringLiteral("/worker/applications"));
    WALK_SHOWS(walk, "worker-applications", [&] {
        WorkerAppsScreen* apps = walk.find<WorkerAppsScreen>();
        return apps && apps->face() == WorkerAppsScreen::Face::list;
    });

    // Chat: the conversations and one of them.
    walk.tab(3);
    WALK_TO(walk, QStringLiteral("/worker/chat"));
    WALK_SHOWS(walk, "worker-chat", [&] {
        ChatScreen* chats = walk.find<ChatScreen>();
        return chats && chats->list()->view() == ChatConversationList::View::list
            && tileNamed(chats->list(), "Dardania Build");
    });
    QTest::mouseClick(tileNamed(walk.find<ChatScreen>()->list(), "Dardania Build"), Qt::LeftButton);
    WALK_SHOWS(walk, "worker-conversation", [&] {
        auto* page = qobject_cast<ChatDetailScreen*>(walk.app->currentPage());
        return page && page->detail()->body() == ChatDetail::Body::messages
            && page->detail()->messageList()->messageCount() > 0;
    });
    QTest::mouseClick(qobject_cast<ChatDetailScreen*>(walk.app->currentPage())->detail()->header()->backButton(),
                      Qt::LeftButton);
    WALK_TO(walk, QStringLiteral("/worker/chat"));

    // Settings.
    walk.tab(4);
    WALK_TO(walk, QStringLiteral("/worker/profile"));
    WALK_SHOWS(walk, "worker-settings", [&] {
        SettingsScreen* settings = walk.find<SettingsScreen>();
        return settings && settings->profile();
    });
}

void TestAppWalkEndToEnd::walkTheCompany(Walk& walk)
{
    // Home, and the bell over it.
    WALK_TO(walk, QStringLiteral("/company"));
    WALK_SHOWS(walk, "company-home", [&] {
        CompanyHomeScreen* home = walk.find<CompanyHomeScreen>();
        return home && home->home()->face() == DashboardHomeLayout::Face::list
            && home->home()->overview()->nameText()->text() == QLatin1String("Dardania Build");
    });
    openTheNotifications(walk, "company");
    if (QTest::currentTestFailed())
        return;

    // Jobs and the post sheet.
    walk.tab(1);
    WALK_TO(walk, QStringLiteral("/company/jobs"));
    WALK_SHOWS(walk, "company-jobs", [&] {
        CompanyJobsScreen* jobs = walk.find<CompanyJobsScreen>();
        return jobs && jobs->face() == CompanyJobsScreen::Face::list;
    });
    QTest::mouseClick(walk.find<CompanyJobsScreen>()->postButton(), Qt::LeftButton);
    WALK_SHOWS(walk, "company-post-sheet", [&] {
        PostJobSheetContent* sheet = walk.find<PostJobSheetContent>();
        return sheet && sheetRisen(sheet);
    });
    QVERIFY(walk.closeSheets());

    // Talent: Discover, Saved and Applicants.
    walk.tab(2);
    WALK_TO(walk, QStringLiteral("/company/talent"));
    QTRY_VERIFY_WITH_TIMEOUT(walk.find<CompanyTalentScreen>(), kTimeoutMs);
    CompanyTalentScreen* talent = walk.find<CompanyTalentScreen>();
    const auto workers = [&] {
        return talent->workerPage() && talent->workerPage()->face() == CompanyTalentDiscoverContent::Face::grid
            && !talent->pages()->isSliding();
    };
    WALK_SHOWS(walk, "company-talent-discover", workers);
    clickTab(talent->tabBar(), 1);
    WALK_SHOWS(walk, "company-talent-saved", [&] { return talent->selectedTab() == 1 && workers(); });
    clickTab(talent->tabBar(), 2);
    CompanyTalentApplicantsContent* applicants = nullptr;
    WALK_SHOWS(walk, "company-talent-applicants", [&] {
        applicants = qobject_cast<CompanyTalentApplicantsContent*>(talent->pages()->page(2));
        return applicants && applicants->face() == CompanyTalentApplicantsContent::Face::list
            && !talent->pages()->isSliding();
    });

    // An applicant's detail, from its tile.
    QTest::mouseClick(applicants->list()->tiles().first(), Qt::LeftButton);
    WALK_SHOWS(walk, "company-applicant-detail", [&] {
        auto* detail = qobject_cast<CompanyApplicantDetailScreen*>(walk.app->currentPage());
        return detail && detail->face() == CompanyApplicantDetailScreen::Face::data;
    });
    walk.app->router()->pop();
    WALK_TO(walk, QStringLiteral("/company/talent"));

    // A worker's profile, from Discover.
    clickTab(talent->tabBar(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(workers() && talent->workerPage()->tile(demo::workerJonas.id), kTimeoutMs);
    QTest::mouseClick(talent->workerPage()->tile(demo::workerJonas.id)->profileButton(), Qt::LeftButton);
    WALK_SHOWS(walk, "company-worker-profile", [&] {
        auto* profile = qobject_cast<CompanyWorkerProfileScreen*>(walk.app->currentPage());
        return profile && profile->face() == CompanyWorkerProfileScreen::Face::data;
    });
    walk.app->router()->pop();
    WALK_TO(walk, QStringLiteral("/company/talent"));

    // Chat: the conversations and one of them.
    walk.tab(3);
    WALK_TO(walk, QStringLiteral("/company/chat"));
    WALK_SHOWS(walk, "company-chat", [&] {
        ChatScreen* chats = walk.find<ChatScreen>();
        return chats && chats->list()->view() == ChatConversationList::View::list
            && tileNamed(chats->list(), "Dren Berisha");
    });
    QTest::mouseClick(tileNamed(walk.find<ChatScreen>()->list(), "Dren Berisha"), Qt::LeftButton);
    WALK_SHOWS(walk, "company-conversation", [&] {
        auto* page = qobject_cast<ChatDetailScreen*>(walk.app->currentPage());
        return page && page->detail()->body() == ChatDetail::Body::messages
            && page->detail()->messageList()->messageCount() > 0;
    });
    QTest::mouseClick(qobject_cast<ChatDetailScreen*>(walk.app->currentPage())->detail()->header()->backButton(),
                      Qt::LeftButton);
    WALK_TO(walk, QStringLiteral("/company/chat"));

    // Settings.
    walk.tab(4);
    WALK_TO(walk, QStringLiteral("/company/profile"));
    WALK_SHOWS(walk, "company-settings", [&] {
        SettingsScreen* settings = walk.find<SettingsScreen>();
        return settings && settings->profile();
    });
}

QTEST_MAIN(TestAppWalkEndToEnd)
#include "tst_app_walk_end_to_end.moc"
