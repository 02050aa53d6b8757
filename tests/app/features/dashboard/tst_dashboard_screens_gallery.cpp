// Renders the workspace screens in light and dark at 1280 and 420 wide to PNG files under the
// build tree (TALVINE_GALLERY_DIR/screens): both homes and the applications screen in their
// states, the job card in each of its states and the job detail sheet open, applied and closed.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/screens/worker/worker_apps_screen.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "gallery_page.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/form/app_choice_pill.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/layout_builders.h"

#include <QDir>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;
using Rows = QList<QJsonObject>;

namespace {

// Renders the workspace screens to image files for each theme, width and gallery state, and also
// the job cards and the job detail sheet. screens() builds a new host for each of the three
// screens, with all six providers overridden, settles the futures for the row's state, moves the
// manual clock forward and saves the window. In the data state it also taps the Interview filter
// and saves a second image. cardsAndSheet() puts five job cards in a column on a Backdrop and
// saves them, then opens the detail sheet for an open, an applied and a closed job, waits for the
// expected button label, saves each sheet and dismisses it. The job and application helpers build
// rows with fixed fields; job_status defaults to "open".
QJsonObject job(const QString& id, const QString& title, const QString& company, const QString& status = "open")
{
    return {{"id", id},
            {"title", title},
            {"company_name", company},
            {"company_id", "c0000000-0000-4000-8000-000000000001"},
            {"location", "Prishtina, Kosovo"},
            {"address", "Rruga Agim Ramadani, Prishtina"},
            {"salary", 1500},
            {"employment_type", "Full-time"},
            {"remote", "On-site"},
            {"category", "Construction"},
            {"description", "Welding of steel frames for a residential block. Certificate required."},
            {"job_status", status}};
}

// The written flag is stored as conversation_started, and every row has the same created_at and
// nested job fields except its title and company.
QJsonObject application(const QString& id, const QString& status, const QString& title, const QString& company,
                        bool written = false)
{
    return {{"id", id},
            {"status", status},
            {"created_at", "2024-05-03T09:15:00+00:00"},
            {"conversation_started", written},
            {"jobs",
             QJsonObject{{"title", title}, {"company_name", company}, {"company_id", "c1"}, {"location", "Istanbul"}}}};
}

// Four rows, one for each status, two of them with a conversation started; the same rows feed both
// the recent section and the applications screen.
Rows workerApplications()
{
    return {application("1", "applied", "Sous Chef", "Bosphorus Hotels"),
            application("2", "interview", "Structural Welder", "Dardania Build", true),
            application("3", "offer", "Long-haul Truck Driver", "Alpine Logistics", true),
            application("4", "rejected", "Registered Nurse", "Thames Care")};
}

// The page background, as the workspace paints it.
class Backdrop : public QWidget {
protected:
    // The colour is looked up from this widget at paint time, so the backdrop follows whichever
    // theme the current row applied.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::backgroundColorOf(this));
    }
};

}  // namespace

class TestDashboardScreensGallery : public QObject {
    Q_OBJECT
private slots:
    // The rows switch between themes; light is restored once the test case ends.
    void cleanupTestCase() { AppTheme::apply(Brightness::light); }

    // One row for each theme, each of the two widths and each gallery state, with the row name
    // built from all three.
    void screens_data()
    {
        testing::addScreenColumns();
        QTest::addColumn<int>("state");
        for (Brightness b : galleryThemes()) {
            for (int width : {1280, 420}) {
                for (GalleryState s : testing::kGalleryStates)
                    QTest::addRow("%s-%d-%s", qPrintable(themeName(b)), width, qPrintable(stateName(s)))
                        << b << width << int(s);
            }
        }
    }
    void screens()
    {
        const ScreenRow row = applyScreenRow();
        QFETCH(int, state);
        const GalleryState s = GalleryState(state);
        const QString suffix = row.suffix + QLatin1Char('-') + stateName(s);
        // Each screen gets its own clock, futures and host, so nothing settled for one screen
        // carries over to the next.
        for (const char* side : {"worker-home", "company-home", "worker-applications"}) {
            ManualClock clock;
            ControlledFuture<std::optional<QJsonObject>> profile;
            ControlledFuture<WorkerStats> workerStats;
            ControlledFuture<CompanyStats> companyStats;
            ControlledFuture<Rows> recent;
            ControlledFuture<Rows> applicants;
            ControlledFuture<Rows> applications;
            const bool company = QLatin1String(side) == QLatin1String("company-home");
            const QString location = company                          ? QStringLiteral("/company")
                : QLatin1String(side) == QLatin1String("worker-home") ? QStringLiteral("/worker")
                                                                      : QStringLiteral("/worker/applications");
            // All six providers are overridden whichever screen is shown, so the one the router
            // opens at this location finds its data; the window is 820 tall.
            DashboardScreenHost host(
                {profile.overrideOf(userProfileProvider), workerStats.overrideOf(workerStatsProvider),
                 companyStats.overrideOf(companyStatsProvider), recent.overrideOf(recentApplicationsProvider),
                 applicants.overrideOf(recentApplicantsProvider), applications.overrideOf(workerApplicationsProvider)},
                location, row.width, 820);
            host.showRouter();
            // In the loading state the profile and statistics stay pending, so the homes keep
            // their skeletons.
            if (s != GalleryState::loading) {
                profile.resolve(QJsonObject{{"full_name", company ? "Dardania Build" : "Arta Krasniqi"}});
                workerStats.resolve({4, 1});
                companyStats.resolve({7, 4});
            }
            // settleRead receives both the data rows and an empty list, and settles each future
            // according to the row's state.
            settleRead(recent, s, workerApplications(), Rows{});
            settleRead(applicants, s, testing::demoCompanyApplicants(), Rows{});
            settleRead(applications, s, workerApplications(), Rows{});
            // Queued events run first, then the manual clock moves forward 1500 before the
            // capture.
            QTest::qWait(0);
            clock.advance(1500);
            saveScreen(host.window.get(), QString::fromLatin1(side) + QLatin1Char('-') + suffix);
            // The filtered capture is made only for the applications screen in the data state,
            // where there are rows to filter.
            if (QLatin1String(side) == QLatin1String("worker-applications") && s == GalleryState::data) {
                auto* screen = host.window->findChild<WorkerAppsScreen*>();
                QVERIFY(screen);
                QTest::mouseClick(screen->filterPills()->pill("Interview"), Qt::LeftButton);
                clock.advance(400);
                saveScreen(host.window.get(), QStringLiteral("worker-applications-interview-") + row.suffix);
            }
        }
    }

    void cardsAndSheet_data() { testing::addScreenRows(); }
    void cardsAndSheet()
    {
        const ScreenRow row = applyScreenRow();
        ManualClock clock;
        ControlledFuture<QSet<QString>> applied;
        // Only j-applied is in the applied set, which is what makes the applied sheet show
        // "Applied".
        applied.resolve({QStringLiteral("j-applied")});
        DashboardScreenHost host({applied.overrideOf(workerAppliedJobIdsProvider)}, QStringLiteral("/worker/jobs"),
                                 row.width, row.width >= 600 ? 1300 : 1100);
        auto* page = new Backdrop;
        using namespace layout;
        page->setLayout(nullptr);
        // One card for each state named in its id; the constructor flags differ between cards, and
        // the closed card's row has job_status "closed".
        QWidget* cards = column(
            {new WorkerJobCard(job("j-open", "Structural Welder", "Dardania Build"), false, false),
             new WorkerJobCard(job("j-saved", "Site Foreman", "Dardania Build"), true, false),
             new WorkerJobCard(job("j-applied", "Sous Chef", "Bosphorus Hotels"), false, true),
             new WorkerJobCard(job("j-closed", "Concrete Worker", "Company", "closed"), false, false),
             new WorkerJobCard(job("j-saved-list", "Electrician", "Dardania Build"), true, false, true), stretch()},
            {.padding = QMargins(16, 16, 16, 16), .spacing = 12});
        setContent(page, cards);
        // The page becomes the scope's child, and the window is exposed before the clock moves
        // forward and the capture is taken.
        host.scope->setChild(page);
        host.exposeWindow();
        clock.advance(500);
        saveScreen(host.window.get(), QStringLiteral("worker-job-cards-") + row.suffix);

        const struct {
            const char* name;
            QJsonObject row;
        } sheets[] = {{"open", job("j-open", "Structural Welder", "Dardania Build")},
                      {"applied", job("j-applied", "Sous Chef", "Bosphorus Hotels")},
                      {"closed", job("j-closed", "Concrete Worker", "Dardania Build", "closed")}};
        for (const auto& sheet : sheets) {
            AppBottomSheet* open = openWorkerJobDetailSheet(page, sheet.row);
            clock.advance(500);
            // The expected label follows the sheet: "Apply Now" for the open job, "Applied" for
            // the job in the applied set, and "Closed" for the closed job.
            const QString expected = QLatin1String(sheet.name) == QLatin1String("open") ? QStringLiteral("Apply Now")
                : QLatin1String(sheet.name) == QLatin1String("applied")                 ? QStringLiteral("Applied")
                                                                                        : QStringLiteral("Closed");
            QTRY_COMPARE(open->findChild<WorkerJobDetailSheet*>()->applyButton()->label(), expected);
            saveScreen(host.window.get(),
                       QStringLiteral("worker-job-detail-sheet-") + QString::fromLatin1(sheet.name) + QLatin1Char('-')
                           + row.suffix);
            // Every sheet is dismissed, and time and events are let run, so the next sheet opens
            // on a window with no sheet left over.
            AppBottomSheet::dismissAll(host.window.get());
            clock.advance(500);
            QTest::qWait(0);
        }
    }
};

QTEST_MAIN(TestDashboardScreensGallery)
#include "tst_dashboard_screens_gallery.moc"
