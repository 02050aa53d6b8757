// Renders the company's jobs screen and its job sheet in light and dark at 1280 and 420 wide to
// PNG files under the build tree (TALVINE_GALLERY_DIR/screens): the screen loading, with jobs,
// empty and failed, its actions menu open, and the sheet new, editing, with its validation
// messages and with place results.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/company_jobs_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/screens/company/company_jobs_screen.h"
#include "features/dashboard/presentation/widgets/company/company_job_card.h"
#include "features/dashboard/presentation/widgets/company/post_job_sheet_content.h"
#include "gallery_page.h"
#include "held_geocoder.h"
#include "shared/services/job_location_search_provider.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/keyed_tile_list.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;
using Rows = QList<QJsonObject>;

namespace {

// Builds one job row. Status, type and work mode each go in under two keys, so the row carries the
// same value under either name. Every row gets the same salary, description and coordinates, and
// its location is repeated as the address.
QJsonObject job(const QString& id, const QString& title, const QString& status, const QString& location,
                const QString& type, const QString& mode, const QString& category)
{
    return {{"id", id},
            {"title", title},
            {"status", status},
            {"job_status", status},
            {"location", location},
            {"type", type},
            {"employment_type", type},
            {"work_mode", mode},
            {"remote", mode},
            {"category", category},
            {"salary", 1500},
            {"description", "Home visits."},
            {"address", location},
            {"lat", 51.5074},
            {"lng", -0.1278}};
}

// Five rows: b4 is the only closed job and has no category, and b5 has nothing but its id and an
// open status, so the captures include a closed badge, missing chips and an untitled card.
Rows companyJobs()
{
    return {job("b1", "Healthcare Software Tester", "open", "San Francisco, United States", "Contract", "Remote",
                "IT & Software"),
            job("b2", "Care Assistant", "open", "London, United Kingdom", "Part-time", "On-site", "Healthcare"),
            job("b3", "Registered Nurse", "open", "London, United Kingdom", "Full-time", "On-site", "Healthcare"),
            job("b4", "Clinic Coordinator", "closed", "New York, United States", "Full-time", "Hybrid", ""),
            job("b5", "", "open", "", "", "", "")};
}

}  // namespace

class TestCompanyJobsGallery : public QObject {
    Q_OBJECT
private slots:
    // The screen rows switch the theme as they go, so the light theme is put back once the whole
    // case has run.
    void cleanupTestCase() { AppTheme::apply(Brightness::light); }

    void screen_data() { testing::addScreenRows(); }
    void screen()
    {
        const ScreenRow row = applyScreenRow();
        // The clock, futures and host are made anew for each state, so no state sees another
        // state's settled read.
        for (GalleryState s : testing::kGalleryStates) {
            ManualClock clock;
            ControlledFuture<Rows> jobs;
            // The filter options future is never settled here, so the screen is captured with what
            // it offers while those options load.
            ControlledFuture<WorkerJobFilterOptions> options;
            DashboardScreenHost host(
                {jobs.overrideOf(companyJobsProvider), options.overrideOf(workerJobFilterOptionsProvider)},
                QStringLiteral("/company/jobs"), row.width, 820);
            host.showRouter();
            const QString name = testing::stateName(s);
            // Settles the jobs read as the state asks, with the five rows for the data state and
            // an empty list for the empty one.
            testing::settleRead(jobs, s, companyJobs(), Rows{});
            // Lets queued events run before the manual clock jumps 1500 ms, so time-driven changes
            // have finished when the window is saved.
            QTest::qWait(0);
            clock.advance(1500);
            saveScreen(host.window.get(), QStringLiteral("company-jobs-") + row.suffix + QLatin1Char('-') + name);
            // Only the list with jobs has cards whose menu can be opened.
            if (s != GalleryState::data)
                continue;
            auto* screen = host.window->findChild<CompanyJobsScreen*>();
            QVERIFY(screen);
            // The fourth tile is b4, the closed job, since tiles follow the row order; value()
            // gives null when there are fewer tiles, and the check below then fails.
            auto* card = qobject_cast<CompanyJobCard*>(screen->list()->tiles().value(3));
            QVERIFY(card);
            QTest::mouseClick(card->menuButton(), Qt::LeftButton);
            clock.advance(300);
            saveScreen(host.window.get(), QStringLiteral("company-jobs-menu-") + row.suffix);
        }
    }

    // Reuses the screen rows, so the sheet is captured at each width and theme too.
    void sheet_data() { screen_data(); }
    void sheet()
    {
        const ScreenRow row = applyScreenRow();
        // Each face gets its own clock, geocoder, search service and host.
        for (const char* face : {"new", "edit", "errors", "results"}) {
            ManualClock clock;
            testing::HeldGeocoder geocoder;
            // The service is declared before the host, so it outlives the host whose provider
            // override hands out its address.
            JobLocationSearchService service{geocoder.address()};
            ControlledFuture<Rows> jobs;
            jobs.resolve(companyJobs());
            DashboardScreenHost host(
                {jobs.overrideOf(companyJobsProvider),
                 jobLocationSearchServiceProvider.overrideWith([&](state::Ref&) { return &service; })},
                QStringLiteral("/company/jobs"), row.width, 900);
            auto* screen = host.show<CompanyJobsScreen>();
            // Waits for the list face, since the sheet is opened from the loaded list.
            QTRY_COMPARE(screen->face(), CompanyJobsScreen::Face::list);
            const QString name = QLatin1String(face);
            // Only the edit face opens the sheet on a job, the third row (Registered Nurse); the
            // other faces open an empty sheet.
            screen->showPostJobSheet(name == QLatin1String("edit") ? std::optional<QJsonObject>(companyJobs()[2])
                                                                   : std::nullopt);
            clock.advance(500);
            auto* sheet = host.window->findChild<PostJobSheetContent*>();
            QVERIFY(sheet);
            if (name == QLatin1String("errors")) {
                // A salary written with a thousands comma is submitted, which brings up the
                // sheet's validation messages for the capture.
                sheet->salaryField()->setText(QStringLiteral("1,500"));
                sheet->submitButton()->click();
            } else if (name == QLatin1String("results")) {
                QTest::keyClicks(sheet->titleField()->lineEdit(), QStringLiteral("Night Porter"));
                QTest::keyClicks(sheet->locationField()->lineEdit(), QStringLiteral("Tir"));
                // Moves the clock past the search debounce so the typed "Tir" reaches the held
                // geocoder as a single request.
                clock.advance(PostJobSheetContent::kSearchDebounceMs);
                QTRY_COMPARE(geocoder.requests.size(), 1);
                // Answers that request with three places and waits until the sheet lists all
                // three.
                geocoder.answer(0, {{"Tirana", 41.3}, {"Tirgu Mures", 46.5}, {"Tiraspol", 46.8}});
                QTRY_COMPARE(sheet->resultRows().size(), 3);
            }
            clock.advance(300);
            saveScreen(host.window.get(), QStringLiteral("company-job-sheet-") + name + QLatin1Char('-') + row.suffix);
        }
    }
};

QTEST_MAIN(TestCompanyJobsGallery)
#include "tst_company_jobs_gallery.moc"
