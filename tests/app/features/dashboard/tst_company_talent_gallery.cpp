// Renders the company's talent screen in light and dark at 1280 and 420 wide to PNG files under
// the build tree (TALVINE_GALLERY_DIR/screens): Discover loading, with workers, empty and failed,
// the Saved page, the filter sheet open with choices made, and the Applicants page.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/screens/company/company_talent_screen.h"
#include "features/dashboard/presentation/widgets/company/company_talent_discover_content.h"
#include "features/dashboard/presentation/widgets/company/company_talent_filter_sheet.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_button.h"
#include "gallery_page.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/sliding_page_area.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "talent_backend_fake.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;
using supabase::HttpRequest;

namespace {

QList<QJsonObject> demoWorkers()
{
    return {worker("a1", "Arta Krasniqi",
                   {{"profession", "Welder"},
                    {"city", "Prishtina"},
                    {"country", "Kosovo"},
                    {"skills", "MIG welding, TIG welding, blueprint reading"}}),
            worker("a5", "Mira Hoxha",
                   {{"profession", "Nurse"},
                    {"city", "Tirana"},
                    {"country", "Albania"},
                    {"skills", "Elderly care, wound care"}}),
            worker("a2", "Blerim Gashi",
                   {{"profession", "Truck Driver"},
                    {"city", "Prizren"},
                    {"country", "Kosovo"},
                    {"skills", "Long-haul driving; ADR; tachograph"}}),
            worker("a3", "Elif Yilmaz",
                   {{"profession", "Chef"},
                    {"city", "Istanbul"},
                    {"country", "Turkey"},
                    {"skills", "Turkish cuisine, pastry"}}),
            worker("a4", "Jonas Weber",
                   {{"profession", "Electrician"},
                    {"city", "Berlin"},
                    {"country", "Germany"},
                    {"skills", "Industrial wiring, PLC"}}),
            worker("a6", "Dren Berisha", {{"role", "warehouse_operative"}, {"country", "Kosovo"}})};
}

}  // namespace

class TestCompanyTalentGallery : public QObject {
    Q_OBJECT
private slots:
    // Puts the global theme back to light once every row has run, since the rows cover both
    // brightnesses and the theme outlasts this test object.
    void cleanupTestCase() { AppTheme::apply(Brightness::light); }

    // Builds one row for each theme from galleryThemes(), each of the two widths and each of seven
    // states, so two themes give 2 × 2 × 7 = 28 shots; a row is named like "<theme>-420-saved".
    void screens_data()
    {
        // The screen columns (brightness, then width) come first because each row streams b and
        // width ahead of the state, in column order.
        testing::addScreenColumns();
        QTest::addColumn<QString>("state");
        for (Brightness b : galleryThemes()) {
            for (int width : {1280, 420}) {
                for (const char* state : {"loading", "discover", "empty", "error", "saved", "filters", "applicants"})
                    QTest::addRow("%s-%d-%s", qPrintable(themeName(b)), width, state) << b << width << QString(state);
            }
        }
    }
    void screens()
    {
        const testing::ScreenRow row = testing::applyScreenRow();
        QFETCH(QString, state);
        ManualClock clock;
        // Held by shared pointer so the transport handler below keeps the backend alive for as
        // long as the host can call it.
        auto backend = std::make_shared<TalentBackend>();
        // The "empty" row gets no workers, so Discover shows its empty face; every other row gets
        // the six demo workers.
        backend->workers = state == QLatin1String("empty") ? QList<QJsonObject>{} : demoWorkers();
        // Two stored ids give the Saved row tiles to list and the Discover row bookmarks that show
        // as saved.
        backend->stored = {"a1", "a4"};
        backend->failSearch = state == QLatin1String("error");
        // Resolved before the host is built, so the Applicants row renders its list at once rather
        // than a loading state.
        testing::ControlledFuture<QList<QJsonObject>> applied;
        applied.resolve(testing::demoCompanyApplicants());
        // The host opens the screen at /company/talent, sized at the row's width by 820 high, with
        // the applicants provider answered by the future above.
        DashboardScreenHost host({applied.overrideOf(companyApplicantsProvider)}, QStringLiteral("/company/talent"),
                                 row.width, 820);
        host.gate.transport->handler = [backend](const HttpRequest& r) { return backend->answer(r); };
        // This latch is only opened after the screenshot. The "loading" row parks every request on
        // it, so the Discover page stays on its skeleton.
        Latch never;
        if (state == QLatin1String("loading"))
            host.gate.transport->gate = &never;
        auto* screen = host.show<CompanyTalentScreen>();
        // Maps the state to a tab: "saved" is 1, "applicants" is 2, and the rest stay on Discover
        // at 0.
        const int tab = state == QLatin1String("saved") ? 1 : state == QLatin1String("applicants") ? 2 : 0;
        if (tab > 0) {
            clickTab(screen->tabBar(), tab);
            // Runs the manual clock past the page slide and the search-row animation, so the shot
            // shows the settled page rather than a frame mid-slide.
            clock.advance(SlidingPageArea::kSlideMs + CompanyTalentScreen::kSearchRowMs);
        }
        // Waits for the worker grid to leave the skeleton, except in the loading row, which must
        // keep it. On Applicants (tab 2) there is no worker page to wait on.
        if (state != QLatin1String("loading") && tab < 2)
            QTRY_VERIFY(screen->workerPage()->face() != CompanyTalentDiscoverContent::Face::skeleton);
        // Types a search and opens the sheet, waiting out its entry animation. It then picks
        // choices and a profession so the shot shows a sheet with edits, left open.
        if (state == QLatin1String("filters")) {
            QTest::keyClicks(screen->searchField()->lineEdit(), "we");
            QTest::mouseClick(screen->filterButton()->button(), Qt::LeftButton);
            clock.advance(AppBottomSheet::kEnterMs + 20);
            auto* sheet = host.window->findChild<CompanyTalentFilterSheet*>();
            QVERIFY(sheet);
            QTest::mouseClick(sheet->genderChoices()->pill("Female"), Qt::LeftButton);
            QTest::mouseClick(sheet->employmentChoices()->pill("Part-time"), Qt::LeftButton);
            QTest::keyClicks(sheet->professionField()->lineEdit(), "Nurse");
        }
        // A zero wait lets queued events run, and 1500 ms on the manual clock lets time-driven
        // transitions finish before the window is captured.
        QTest::qWait(0);
        clock.advance(1500);
        saveScreen(host.window.get(), QStringLiteral("company-talent-%1-%2").arg(state, row.suffix));
        // Opening the latch releases any requests still parked on it while the host is alive; the
        // host, declared earlier, is destroyed after the latch.
        never.open();
    }
};

QTEST_MAIN(TestCompanyTalentGallery)
#include "tst_company_talent_gallery.moc"
