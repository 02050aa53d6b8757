// Renders the worker's jobs tab in light and dark at 1280 and 420 wide to PNG files under the
// build tree (TALVINE_GALLERY_DIR/screens): the job list in its states, the saved jobs, the
// filter sheet, the map in its three tile styles (on drawn stand-in tiles) and a place's sheet.

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/screens/worker/worker_jobs_screen.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_view.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_button.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_sheet.h"
#include "gallery_page.h"
#include "map/map_view.h"
#include "map/tile_source.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/layout/sliding_page_area.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "worker_jobs_fakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Seven rows, in an order the host relies on: index 6 is the closed j5, and mid(0, 6) is every
// other row. j3 and j7 are built without a coordinate pair, unlike the rest.
QList<QJsonObject> demoJobs()
{
    QJsonObject closed = jobRow("j5", "Concrete Worker", "Prizren, Kosovo", std::nullopt, "closed");
    return {jobRow("j1", "Structural Welder", "Prishtina, Kosovo", std::make_pair(42.6629, 21.1655)),
            jobRow("j2", "Site Foreman", "Ferizaj, Kosovo", std::make_pair(42.3702, 21.1553)),
            jobRow("j3", "Project Estimator", "Remote"),
            jobRow("j4", "Pastry Cook", "Tirana, Albania", std::make_pair(41.3275, 19.8187)),
            jobRow("j6", "Electrician", "Gjilan, Kosovo", std::make_pair(42.4604, 21.4693)),
            jobRow("j7", "Warehouse Assistant", "Atlantis"),
            closed};
}

// A stand-in tile: the style's ground with a faint grid, so pins and controls have a map under them.
QImage standInTile(const QString& style)
{
    // Each style gets its own ground colour. "dark" and "voyager" are matched by name, and any
    // other string, "light" included, takes the third colour.
    const QColor ground = style == QLatin1String("dark") ? QColor(0x1B, 0x22, 0x30)
        : style == QLatin1String("voyager")              ? QColor(0xF3, 0xEE, 0xE2)
                                                         : QColor(0xEE, 0xF2, 0xF6);
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(ground);
    QPainter painter(&tile);
    // The grid pen is a slightly darker shade of a light ground (lightness over 128) and a lighter
    // shade of a dark one, so the lines stay faint in either case.
    painter.setPen(ground.lightness() > 128 ? ground.darker(108) : ground.lighter(130));
    // Lines are drawn at 0, 32, … 224, eight each way. With the 32 px step, the spacing stays even
    // where one 256 px tile meets the next.
    for (int i = 0; i < 256; i += 32) {
        painter.drawLine(i, 0, i, 255);
        painter.drawLine(0, i, 255, i);
    }
    return tile;
}

void fillTiles(WorkerJobMapView* view, const QString& style)
{
    map::MapView* map = view->mapView();
    // The zoom is rounded to a tile level, so a fractional zoom such as 8.6 asks for the level 9
    // tiles.
    for (const map::TileId& tile : map->camera().visibleTiles(int(std::lround(map->camera().zoom()))))
        map->tileSource()->insert(tile, standInTile(style));
    // Repaints now so that the inserted tiles show in the next screenshot.
    map->update();
}

// Builds the fakes, then a routed host. The screen is only looked up in settle(), so settle() must
// run before clickTab() or any other use of screen.
struct GalleryHost {
    WorkerJobsFakes fakes;
    std::unique_ptr<DashboardScreenHost> host;
    WorkerJobsScreen* screen = nullptr;

    GalleryHost(int width, std::function<void(WorkerJobsFakes&)> prepare)
    {
        // The six open rows; the closed j5 is left out of the all-jobs list.
        fakes.jobs.rows = demoJobs().mid(0, 6);
        fakes.savedIds = {"j2", "j5"};
        fakes.appliedIds = {"j1"};
        // at(1) is j2 and at(6) is the closed j5, which matches savedIds.
        fakes.savedJobs.rows = {demoJobs().at(1), demoJobs().at(6)};
        // j8 is placed at j1's coordinates, so the map has a place that holds more than one job.
        fakes.mapJobs.rows = demoJobs().mid(0, 6)
            + QList<QJsonObject>{jobRow("j8", "Night Porter", "Prishtina, Kosovo", std::make_pair(42.6629, 21.1655))};
        // prepare runs after the defaults, so a state can override them, e.g. empty jobs.rows or
        // hold the future.
        if (prepare)
            prepare(fakes);
        // The overrides are read here, so every fake must be set up before this line.
        host = std::make_unique<DashboardScreenHost>(fakes.overrides(), QStringLiteral("/worker/jobs"), width, 820);
        host->showRouter();
    }
    void settle(ManualClock& clock)
    {
        // Queued work runs first. Advancing the manual clock then lets timers and animations
        // finish, and a last pass handles whatever they queued.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        clock.advance(1500);
        QCoreApplication::processEvents();
        // The screen is looked up once and kept for later settles.
        if (!screen)
            screen = host->window->findChild<WorkerJobsScreen*>();
    }
    void clickTab(int index) { testing::clickTab(screen->tabBar(), index); }
};

}  // namespace

class TestWorkerJobsGallery : public QObject {
    Q_OBJECT
private slots:
    // Restores the light theme, since each data row can switch the brightness.
    void cleanupTestCase() { AppTheme::apply(Brightness::light); }

    void jobsTab_data() { addScreenRows(); }
    void jobsTab()
    {
        const ScreenRow row = applyScreenRow();

        // The list in its four states.
        for (const char* state : {"loading", "data", "empty", "error"}) {
            ManualClock clock;
            GalleryHost g(row.width, [state](WorkerJobsFakes& f) {
                if (QLatin1String(state) == QLatin1String("loading"))
                    f.jobs.hold();
                else if (QLatin1String(state) == QLatin1String("empty"))
                    f.jobs.rows = {};
                else if (QLatin1String(state) == QLatin1String("error"))
                    f.jobs.error = QStringLiteral("Could not reach the server");
            });
            g.settle(clock);
            QVERIFY(g.screen);
            saveScreen(g.host->window.get(),
                       QStringLiteral("worker-jobs-") + row.suffix + QLatin1Char('-') + QLatin1String(state));
        }

        // A fresh host with the default data serves the filter sheet, filtered list and saved-tab
        // shots.
        ManualClock clock;
        GalleryHost g(row.width, {});
        g.settle(clock);

        // The filter sheet over the list, two filters chosen.
        QTest::mouseClick(g.screen->filterButton()->button(), Qt::LeftButton);
        g.settle(clock);
        // The sheet is looked up on the window only after the settle lets it open.
        auto* sheet = g.host->window->findChild<WorkerJobsFilterSheet*>();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->categoryGroup()->pill("Construction"), Qt::LeftButton);
        QTest::mouseClick(sheet->workModeGroup()->pill("On-site"), Qt::LeftButton);
        g.settle(clock);
        saveScreen(g.host->window.get(), QStringLiteral("worker-jobs-filter-sheet-") + row.suffix);
        // Applying closes the sheet and filters the list by both picks, which is what the next
        // shot shows.
        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        g.settle(clock);
        saveScreen(g.host->window.get(), QStringLiteral("worker-jobs-filtered-") + row.suffix);

        // The saved jobs, one of them closed.
        g.clickTab(1);
        g.settle(clock);
        saveScreen(g.host->window.get(), QStringLiteral("worker-jobs-saved-") + row.suffix);
    }

    void map_data() { jobsTab_data(); }
    void map()
    {
        const ScreenRow row = applyScreenRow();
        ManualClock clock;
        GalleryHost g(row.width, {});
        g.settle(clock);
        // The map page is only built when its tab is first chosen, so page(2) is read after this
        // settle.
        g.clickTab(2);
        g.settle(clock);
        auto* view = qobject_cast<WorkerJobMapView*>(g.screen->pages()->page(2));
        QVERIFY(view);
        // Zoom 8 on a point between the Kosovo rows and Tirana, so several pins are in view at
        // once.
        view->mapView()->setCamera({42.3, 20.6}, 8);
        const QStringList styles{"light", "dark", "voyager"};
        for (int i = 0; i < styles.size(); ++i) {
            // The chips are in the same order as styles. The tiles are filled after each chip
            // click so that the ground matches the chosen style.
            QTest::mouseClick(view->styleChips().at(i), Qt::LeftButton);
            fillTiles(view, styles[i]);
            g.settle(clock);
            saveScreen(g.host->window.get(),
                       QStringLiteral("worker-jobs-map-") + styles[i] + QLatin1Char('-') + row.suffix);
        }

        // Prishtina holds three jobs: its sheet, the pin highlighted under it.
        QTest::mouseClick(view->styleChips().at(row.brightness == Brightness::dark ? 1 : 0), Qt::LeftButton);
        // Dark rows use the dark chip (index 1) and light rows use the light chip (index 0).
        fillTiles(view, styles[row.brightness == Brightness::dark ? 1 : 0]);
        // Zoom 14 brings new tiles into view, so they are filled again after the move.
        view->mapView()->setCamera({42.6629, 21.1655}, 14);
        fillTiles(view, styles[row.brightness == Brightness::dark ? 1 : 0]);
        // The tap lands 33 px above the place's screen point. The selectedPlaceKey check that
        // follows confirms it hit the place.
        const QPointF pin = view->mapView()->camera().toScreen({42.6629, 21.1655}) - QPointF(0, 33);
        view->mapView()->tapAt(pin);
        g.settle(clock);
        QVERIFY(view->selectedPlaceKey());
        saveScreen(g.host->window.get(), QStringLiteral("worker-jobs-map-place-sheet-") + row.suffix);
    }
};

QTEST_MAIN(TestWorkerJobsGallery)
#include "tst_worker_jobs_gallery.moc"
