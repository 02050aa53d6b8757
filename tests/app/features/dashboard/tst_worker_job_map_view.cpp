// The job map on overridden job providers and a fake geolocation: where jobs are placed and how
// places share a pin, the status pill, what the pins and cluster bubbles show, the jobs at one
// place, the tile style against the theme and the location button in each of its cases.

#include "clock/manual_clock.h"
#include "core/di/app_plugins.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/screens/worker/worker_jobs_screen.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_view.h"
#include "map/map_view.h"
#include "map/tile_source.h"
#include "plugins/geolocation.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/sliding_page_area.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "worker_jobs_fakes.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;
using Style = WorkerJobMapView::MapVisualStyle;

namespace {

// Runs the worker job map over faked job providers and a fake geolocation. It checks how rows
// become points and place keys, how jobs at one place share a pin, what the status pill counts,
// what pins, clusters and the place list show, which tile style follows the theme, and how the
// location button handles each service and permission case. MapHost shows the map view on its own,
// while JobsTabHost shows the whole jobs screen so the map page can be left and shown again
// through the tab bar. SlowGeolocation and HeldPositionGeolocation replace the fake in the plugin
// registry to hold a permission request or a position read until the test opens a latch.
bool nearColor(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The pin colours looked for in grabbed pixels: blue for a pin's badge, green once its place is
// selected. Checks allow 12 per channel.
const QColor kBlue(0xFF2F6BFF);
const QColor kGreen(0xFF0E9F6E);

// A row with explicit coordinates and the location text "Somewhere".
QJsonObject placed(const QString& id, double lat, double lng, const QString& title = QStringLiteral("Job"))
{
    return jobRow(id, title, QStringLiteral("Somewhere"), std::make_pair(lat, lng));
}

// A row built by jobRow without a coordinate pair, whose location text is replaced. Undefined
// removes the location key, so a row with no place at all can be tested.
QJsonObject unplaced(const QString& id, const QJsonValue& location)
{
    QJsonObject row = jobRow(id, QStringLiteral("Job ") + id);
    if (location.isUndefined())
        row.remove("location");
    else
        row.insert("location", location);
    return row;
}

// A geolocation whose permission request waits until the test opens its gate.
class SlowGeolocation final : public plugins::Geolocation {
public:
    Latch gate;
    // Counts calls to requestPermission, so a test can see that repeated taps ask only once.
    int requests = 0;
    QCoro::Task<bool> isLocationServiceEnabled() override { co_return true; }
    QCoro::Task<plugins::LocationPermission> checkPermission() override
    {
        // Always denied up front, so a tap has to request permission and reach the gate.
        co_return plugins::LocationPermission::denied;
    }
    QCoro::Task<plugins::LocationPermission> requestPermission() override
    {
        ++requests;
        // The request waits here until the test opens the gate, then ends denied.
        co_await gate.wait();
        co_return plugins::LocationPermission::denied;
    }
    QCoro::Task<std::optional<plugins::GeoPosition>> lastKnownPosition() override { co_return std::nullopt; }
    QCoro::Task<plugins::GeoPosition> currentPosition(plugins::LocationAccuracy) override { co_return {}; }
    void listenPositions(QObject*, plugins::LocationAccuracy, double, std::function<void(const plugins::GeoPosition&)>,
                         std::function<void(const QString&)>) override
    {}
};

// A geolocation that allowed the position earlier and answers the current one when the test
// opens its gate.
class HeldPositionGeolocation final : public plugins::Geolocation {
public:
    Latch gate;
    QCoro::Task<bool> isLocationServiceEnabled() override { co_return true; }
    QCoro::Task<plugins::LocationPermission> checkPermission() override
    {
        // Already granted, so a tap never requests permission and goes straight to reading the
        // position.
        co_return plugins::LocationPermission::always;
    }
    QCoro::Task<plugins::LocationPermission> requestPermission() override
    {
        co_return plugins::LocationPermission::always;
    }
    QCoro::Task<std::optional<plugins::GeoPosition>> lastKnownPosition() override { co_return std::nullopt; }
    QCoro::Task<plugins::GeoPosition> currentPosition(plugins::LocationAccuracy) override
    {
        // The read waits until the test opens the gate, then returns the position the test expects
        // the camera to centre on.
        co_await gate.wait();
        co_return plugins::GeoPosition{48.2082, 16.3738, 15, {}};
    }
    void listenPositions(QObject*, plugins::LocationAccuracy, double, std::function<void(const plugins::GeoPosition&)>,
                         std::function<void(const QString&)>) override
    {}
};

// The rows become the map jobs. show() is kept separate so a test can replace the geolocation
// plugin or hold the jobs before the view appears.
struct MapHost {
    WorkerJobsFakes fakes;
    std::unique_ptr<DashboardScreenHost> host;
    WorkerJobMapView* view = nullptr;

    explicit MapHost(QList<QJsonObject> rows, std::function<void(FakeGeolocation&)> geolocation = {})
    {
        fakes.mapJobs.rows = std::move(rows);
        host = std::make_unique<DashboardScreenHost>(fakes.overrides(), QStringLiteral("/worker/jobs"));
        FakeGeolocation& fake = *host->gate.plugins->geolocation;
        // No position source unless the test gives one.
        fake.permission = plugins::LocationPermission::denied;
        if (geolocation)
            geolocation(fake);
    }
    void show()
    {
        view = host->show<WorkerJobMapView>(WorkerJobFilter{});
        // Waits until the view has left the skeleton and shows the loaded map.
        QTRY_COMPARE(view->face(), WorkerJobMapView::Face::map);
    }
    map::MapView* map() const { return view->mapView(); }
    // The screen point of a place (the tip of its pin).
    QPointF pointOf(map::LatLng place) const { return map()->camera().toScreen(place); }
    // Where a pin's head is, for taps.
    QPointF headOf(map::LatLng place) const { return pointOf(place) - QPointF(0, 33); }
    QColor pixelAt(const QPointF& p) const { return map()->grab().toImage().pixelColor(p.toPoint()); }
    // The colour where a pin's count badge stands.
    QColor badgeSpot(map::LatLng place) const { return pixelAt(pointOf(place) + QPointF(-23 + 32, -58 + 9)); }
    template <class W> W* find() const
    {
        // Searches the whole window, so sheets opened above the view are found too; hidden widgets
        // are skipped and the first visible one wins.
        for (W* w : host->window->findChildren<W*>()) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }
    // Changes only the window palette; the view has to notice this to follow the theme.
    void setTheme(Brightness brightness) { host->window->setPalette(AppTheme::of(brightness).palette()); }
    QString tiles() const { return map()->tileSource()->layer().urlTemplate; }
};

// The jobs tab with its map page kept: the map is shown, then left for the all-jobs page and
// shown again, as the tab bar does.
struct JobsTabHost {
    ManualClock& clock;
    WorkerJobsFakes fakes;
    std::unique_ptr<DashboardScreenHost> host;
    WorkerJobsScreen* screen = nullptr;
    FakeGeolocation* geolocation = nullptr;

    JobsTabHost(ManualClock& clock, std::function<void(FakeGeolocation&)> prepare) : clock(clock)
    {
        // One placed job, so the status pill always reads one job at one point.
        fakes.mapJobs.rows = {placed("1", 41.3275, 19.8187)};
        host = std::make_unique<DashboardScreenHost>(fakes.overrides(), QStringLiteral("/worker/jobs"));
        geolocation = host->gate.plugins->geolocation;
        geolocation->permission = plugins::LocationPermission::denied;
        if (prepare)
            prepare(*geolocation);
        screen = host->show<WorkerJobsScreen>();
    }
    // Index 2 of the paged area is the map page.
    WorkerJobMapView* map() const { return qobject_cast<WorkerJobMapView*>(screen->pages()->page(2)); }
    void select(int page)
    {
        emit screen->tabBar()->selected(page);
        // Advancing past the slide duration lets the page change finish before the test goes on.
        clock.advance(SlidingPageArea::kSlideMs + 20);
        QTRY_VERIFY(!screen->pages()->isSliding());
    }
    void search(const QString& text)
    {
        QLineEdit* edit = screen->searchField()->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        clock.advance(WorkerJobsScreen::kSearchDebounceMs);
    }
};

}  // namespace

class TestWorkerJobMapView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }

    // Keys are latitude and longitude, each with five decimals, joined by a colon. Example:
    // 42.662901 and 21.165499 round to "42.66290:21.16550". Rows without a usable point give an
    // empty key.
    void pointsOfJobs_data()
    {
        QTest::addColumn<QJsonObject>("job");
        QTest::addColumn<QString>("key");
        QTest::newRow("coordinates") << placed("1", 52.52, 13.405) << "52.52000:13.40500";
        QTest::newRow("coordinates rounded to five decimals")
            << placed("1", 42.662901, 21.165499) << "42.66290:21.16550";
        // Any letter case of "remote" lands on the same point as the first case's coordinates.
        QTest::newRow("remote in any case") << unplaced("1", "Fully REMOTE (EU)") << "42.66290:21.16550";
        // With a country and a city in the text, the key is the city's point, not the one the
        // country alone gives below.
        QTest::newRow("the earlier name wins") << unplaced("1", "Kosovo, Prishtina") << "42.66290:21.16550";
        QTest::newRow("the country alone") << unplaced("1", " kosovo ") << "42.60260:20.90300";
        QTest::newRow("two words") << unplaced("1", "New York City") << "40.71280:-74.00600";
        QJsonObject textCoordinates = unplaced("1", "Vienna, Austria");
        textCoordinates.insert("latitude", "48.2");
        textCoordinates.insert("longitude", "16.3");
        // Coordinates given as strings are not used. The location text decides instead, which is
        // why the key is 48.20820 and not 48.2.
        QTest::newRow("coordinates that are not numbers") << textCoordinates << "48.20820:16.37380";
        QJsonObject half = unplaced("1", "Atlantis");
        half.insert("latitude", 48.2);
        // A single numeric coordinate is not enough, and the place name is unknown, so there is no
        // point.
        QTest::newRow("one coordinate, unknown place") << half << "";
        QTest::newRow("unknown place") << unplaced("1", "Atlantis") << "";
        QTest::newRow("empty place") << unplaced("1", "  ") << "";
        QTest::newRow("no place") << unplaced("1", QJsonValue::Undefined) << "";
    }
    void pointsOfJobs()
    {
        QFETCH(QJsonObject, job);
        QFETCH(QString, key);
        const std::optional<map::LatLng> point = WorkerJobMapView::pointOfJob(job);
        QCOMPARE(point ? WorkerJobMapView::placeKeyOf(*point) : QString(), key);
    }

    void statusPill_data()
    {
        QTest::addColumn<QList<QJsonObject>>("rows");
        QTest::addColumn<QString>("text");
        // The first two rows round to the same key, and "Remote" resolves to that point too. So
        // three jobs share one pin, and with the fourth job that makes 2 points. No row lacks a
        // point, so no legacy part is shown.
        QTest::newRow("all placed, one place shared")
            << QList<QJsonObject>{placed("1", 42.662901, 21.165499), placed("2", 42.6629, 21.1655),
                                  unplaced("3", "Remote"), placed("4", 52.52, 13.405)}
            << "4 open jobs \u00B7 2 map points";
        // Rows whose place cannot be resolved, or that have none, are counted as legacy locations
        // and get no pin.
        QTest::newRow("legacy locations") << QList<QJsonObject>{placed("1", 52.52, 13.405), unplaced("2", "Atlantis"),
                                                                unplaced("3", QJsonValue::Undefined)}
                                          << "3 open jobs \u00B7 1 map points \u00B7 2 legacy locations";
        QTest::newRow("nothing") << QList<QJsonObject>{} << "0 open jobs \u00B7 0 map points";
    }
    void statusPill()
    {
        QFETCH(QList<QJsonObject>, rows);
        QFETCH(QString, text);
        ManualClock clock;
        MapHost h(rows);
        h.show();
        QCOMPARE(h.view->statusText(), text);
        // The marker count must equal the number in the pill's second part; for example, "2 map
        // points" gives 2.
        QCOMPARE(h.map()->markers().size(),
                 qsizetype(text.section(QStringLiteral(" \u00B7 "), 1, 1).section(' ', 0, 0).toInt()));
        // The third style chip appends its name to the pill, and the first chip removes it again.
        QTest::mouseClick(h.view->styleChips().at(2), Qt::LeftButton);
        QCOMPARE(h.view->statusText(), text + QStringLiteral(" \u00B7 Voyager"));
        QTest::mouseClick(h.view->styleChips().at(0), Qt::LeftButton);
        QCOMPARE(h.view->statusText(), text);
    }

    void loadingAndError()
    {
        ManualClock clock;
        MapHost h({});
        // Holding the jobs keeps the skeleton on screen. Releasing them with the error set must
        // lead to the error face.
        h.fakes.mapJobs.hold();
        h.fakes.mapJobs.error = QStringLiteral("offline");
        auto* view = h.host->show<WorkerJobMapView>(WorkerJobFilter{});
        QCOMPARE(view->face(), WorkerJobMapView::Face::skeleton);
        QVERIFY(view->findChild<MapLoadingSkeleton*>()->isVisible());
        h.fakes.mapJobs.release();
        QTRY_COMPARE(view->face(), WorkerJobMapView::Face::error);
        QCOMPARE(view->errorText()->text(), QStringLiteral("Error: Exception: offline"));
    }

    void placesGroupJobsInListOrder()
    {
        ManualClock clock;
        // "c" rounds onto a's key, and "b" resolves to d's place. Markers come in order of the
        // first row at each place, and jobs within a place keep list order.
        MapHost h({placed("a", 52.52, 13.405, "First"), unplaced("b", "Prishtina"),
                   placed("c", 52.520001, 13.405, "Second"), placed("d", 42.6629, 21.1655, "Third")});
        h.show();
        QStringList keys;
        for (const map::MapMarker& m : h.map()->markers())
            keys << m.key;
        QCOMPARE(keys, (QStringList{"52.52000:13.40500", "42.66290:21.16550"}));
        QStringList ids;
        for (const QJsonObject& job : h.view->jobsAt(QStringLiteral("52.52000:13.40500")))
            ids << job.value("id").toString();
        QCOMPARE(ids, (QStringList{"a", "c"}));
        // The group stands at its first job's point.
        QCOMPARE(h.map()->markers().at(1).point, (map::LatLng{42.6629, 21.1655}));
        QCOMPARE(h.view->jobsAt(QStringLiteral("42.66290:21.16550")).size(), 2);
    }

    void pinsShowACountOnlyForSeveralJobs()
    {
        ManualClock clock;
        const map::LatLng one{41.3275, 19.8187};
        const map::LatLng two{41.3275, 21.3187};
        MapHost h({placed("1", one.latitude, one.longitude), placed("2", two.latitude, two.longitude),
                   placed("3", two.latitude, two.longitude)});
        h.show();
        // One job at a place shows no count badge. Two jobs at the other place do, in blue.
        QVERIFY(!nearColor(h.badgeSpot(one), kBlue, 12));
        QVERIFY(nearColor(h.badgeSpot(two), kBlue, 12));
    }

    void clusterBubblesCountPlacesNotJobs()
    {
        ManualClock clock;
        QList<QJsonObject> rows;
        // Twelve places 0.001 degrees apart, every even one with a second job: 12 places and 18
        // jobs.
        for (int i = 0; i < 12; ++i) {
            const double lat = 41.3275 + i * 0.001;
            rows << placed(QString::number(i), lat, 19.8187);
            if (i % 2 == 0)
                rows << placed(QString::number(i) + "b", lat, 19.8187);
        }
        MapHost h(rows);
        h.show();
        QCOMPARE(h.map()->markers().size(), 12);
        const map::MapView::Hit hit = h.map()->hitTest(h.pointOf({41.333, 19.8187}));
        // A tap in the middle of the run hits one cluster, whose members are the 12 places, not
        // the 18 jobs.
        QCOMPARE(hit.kind, map::MapView::Hit::Kind::Cluster);
        QCOMPARE(hit.members.size(), 12);
        QCOMPARE(h.view->statusText(), QStringLiteral("18 open jobs \u00B7 12 map points"));
    }

    void aPlaceWithSeveralJobsOpensItsList()
    {
        ManualClock clock;
        const map::LatLng place{41.3275, 19.8187};
        const map::LatLng other{41.3275, 21.3187};
        // A closed job with an empty location and no salary: its list row must show only the title
        // and the company.
        QJsonObject closed = placed("c", place.latitude, place.longitude, "Night Porter");
        closed.insert("status", "closed");
        closed.insert("job_status", "closed");
        closed.insert("location", "");
        closed.remove("salary");
        MapHost h({placed("a", place.latitude, place.longitude, "Cook"), placed("o", other.latitude, other.longitude),
                   placed("b", place.latitude, place.longitude, "Waiter"), closed});
        h.show();
        h.map()->tapAt(h.headOf(place));
        // Advancing the clock lets the tap and the sheet opening finish before the checks.
        clock.advance(400);
        QCOMPARE(h.view->selectedPlaceKey(), std::optional<QString>(QStringLiteral("41.32750:19.81870")));
        // The selected pin turns green, the others stay blue.
        QVERIFY(nearColor(h.badgeSpot(place), kGreen, 12));
        QWidget* sheet = h.find<AppBottomSheet>();
        QVERIFY(sheet);
        // Three rows have room in the window: the sheet is as tall as its list, nothing scrolls.
        QCOMPARE(sheet->findChild<QAbstractScrollArea*>()->verticalScrollBar()->maximum(), 0);
        QStringList texts = visibleTexts(sheet);
        QCOMPARE(texts.mid(0, 2), (QStringList{"3 jobs at this location", "Choose a job to view details and apply."}));
        // Jobs appear in list order. The third row has no place and no salary, so it has two texts
        // instead of three.
        QCOMPARE(texts.mid(2),
                 (QStringList{"Cook", "Dardania Build \u00B7 Somewhere", "\u20AC1500", "Waiter",
                              "Dardania Build \u00B7 Somewhere", "\u20AC1500", "Night Porter", "Dardania Build"}));

        // Closing without a choice opens nothing and drops the highlight.
        QTest::keyClick(sheet, Qt::Key_Escape);
        clock.advance(400);
        QTRY_VERIFY(!h.view->selectedPlaceKey());
        QVERIFY(!h.find<WorkerJobDetailSheet>());
        QVERIFY(nearColor(h.badgeSpot(place), kBlue, 12));

        // Choosing a row opens that job's detail sheet.
        h.map()->tapAt(h.headOf(place));
        clock.advance(400);
        QList<AppClickable*> rows = h.find<AppBottomSheet>()->findChildren<AppClickable*>("jobAtPlaceRow");
        QCOMPARE(rows.size(), 3);
        // Row 1 is the second job at the place, "b".
        QTest::mouseClick(rows.at(1), Qt::LeftButton);
        clock.advance(600);
        QTRY_VERIFY(h.find<WorkerJobDetailSheet>());
        QCOMPARE(h.find<WorkerJobDetailSheet>()->job().value("id").toString(), QStringLiteral("b"));
        // The place stays selected while the detail sheet of one of its jobs is open.
        QVERIFY(h.view->selectedPlaceKey());
    }

    void aPlaceWithOneJobOpensItsDetail()
    {
        ManualClock clock;
        const map::LatLng place{41.3275, 19.8187};
        MapHost h({placed("a", place.latitude, place.longitude, "Cook")});
        h.show();
        // A place with a single job skips the list and opens the detail sheet directly.
        h.map()->tapAt(h.headOf(place));
        clock.advance(400);
        QTRY_VERIFY(h.find<WorkerJobDetailSheet>());
        QCOMPARE(h.find<WorkerJobDetailSheet>()->job().value("id").toString(), QStringLiteral("a"));
    }

    void theHighlightKeepsASpreadClusterSpread()
    {
        ManualClock clock;
        // Two places too close to be told apart even at zoom 20.
        MapHost h({placed("a", 41.3275, 19.8187, "Cook"), placed("b", 41.32751, 19.8187, "Waiter")});
        h.show();
        const QPointF cluster = h.pointOf({41.3275, 19.8187});
        QCOMPARE(h.map()->hitTest(cluster).kind, map::MapView::Hit::Kind::Cluster);
        h.map()->tapAt(cluster);
        clock.advance(600);
        // The tap spreads the cluster into its two places.
        QCOMPARE(h.map()->spreadMarkers().size(), 2);
        // A spread pin, found where the map says it is.
        std::optional<QPointF> pin;
        // Scans the map in 3-pixel steps for the first point that hits a single marker among the
        // spread ones.
        for (int y = 0; y < h.map()->height() && !pin; y += 3) {
            for (int x = 0; x < h.map()->width() && !pin; x += 3) {
                if (h.map()->hitTest(QPointF(x, y)).kind == map::MapView::Hit::Kind::Marker)
                    pin = QPointF(x, y);
            }
        }
        QVERIFY(pin);
        h.map()->tapAt(*pin);
        clock.advance(400);
        QVERIFY(h.view->selectedPlaceKey());
        // Selecting a spread pin must not fold the cluster back together.
        QCOMPARE(h.map()->spreadMarkers().size(), 2);
    }

    void theStyleFollowsTheThemeUntilPicked()
    {
        ManualClock clock;
        MapHost h({placed("1", 41.3275, 19.8187)});
        h.show();
        QCOMPARE(h.view->mapStyle(), Style::light);
        QVERIFY(h.tiles().endsWith("/light_all/{z}/{x}/{y}{r}.png"));
        QVERIFY(h.view->styleChips().at(0)->isChecked());
        h.setTheme(Brightness::dark);
        QCOMPARE(h.view->mapStyle(), Style::dark);
        QVERIFY(h.tiles().endsWith("/dark_all/{z}/{x}/{y}{r}.png"));
        QVERIFY(h.view->styleChips().at(1)->isChecked());
        // With the dark theme, the attribution text takes the light colour.
        QCOMPARE(h.map()->attribution()->options().textColor, QColor(0xFFE7EEFF));

        // Picked by hand, the style stays whatever the theme does.
        QTest::mouseClick(h.view->styleChips().at(1), Qt::LeftButton);
        h.setTheme(Brightness::light);
        QCOMPARE(h.view->mapStyle(), Style::dark);
        QVERIFY(h.tiles().endsWith("/dark_all/{z}/{x}/{y}{r}.png"));
        // The attribution colour still follows the theme, even though the picked tile style stays
        // dark.
        QCOMPARE(h.map()->attribution()->options().textColor, QColor(0xFF152033));
        QTest::mouseClick(h.view->styleChips().at(2), Qt::LeftButton);
        QVERIFY(h.tiles().endsWith("/rastertiles/voyager/{z}/{x}/{y}{r}.png"));
        h.setTheme(Brightness::dark);
        QCOMPARE(h.view->mapStyle(), Style::voyager);
    }

    void theLocationButton_data()
    {
        QTest::addColumn<bool>("service");
        // Permissions are stored as int so they can sit in data columns; they are cast back to the
        // enum in the test.
        QTest::addColumn<int>("permission");
        QTest::addColumn<int>("afterRequest");
        QTest::addColumn<bool>("hasPosition");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        using P = plugins::LocationPermission;
        // With the service off, nothing is requested; the message says to turn the service on.
        QTest::newRow("service off") << false << int(P::whileInUse) << int(P::whileInUse) << true
                                     << "Turn on location services to see your position." << 0;
        QTest::newRow("refused when asked") << true << int(P::denied) << int(P::denied) << true
                                            << "Location permission is needed to show your position." << 1;
        // Blocked in settings is never requested again.
        QTest::newRow("blocked") << true << int(P::deniedForever) << int(P::deniedForever) << true
                                 << "Location permission is blocked in system settings." << 0;
        // Permission is granted after asking, but the fake has no current position, so the read
        // fails with a message.
        QTest::newRow("no position") << true << int(P::denied) << int(P::always) << false
                                     << "Unable to get your current location right now." << 1;
        // An empty message is the success case: the map centres on the position and shows it.
        QTest::newRow("granted when asked") << true << int(P::denied) << int(P::whileInUse) << true << "" << 1;
    }
    void theLocationButton()
    {
        QFETCH(bool, service);
        QFETCH(int, permission);
        QFETCH(int, afterRequest);
        QFETCH(bool, hasPosition);
        QFETCH(QString, message);
        QFETCH(int, requests);
        ManualClock clock;
        FakeGeolocation* geolocation = nullptr;
        MapHost h({placed("1", 41.3275, 19.8187)}, [&](FakeGeolocation& g) {
            geolocation = &g;
            g.serviceEnabled = service;
            g.permission = plugins::LocationPermission(permission);
            g.permissionAfterRequest = plugins::LocationPermission(afterRequest);
            if (hasPosition)
                g.current = plugins::GeoPosition{48.2082, 16.3738, 15, {}};
        });
        h.show();
        // Nothing was asked and nothing said before the button.
        QCOMPARE(geolocation->requests, 0);
        QVERIFY(h.host->toastMessages().isEmpty());
        // Before any tap, location is active only when the service is on and permission was
        // already whileInUse.
        QCOMPARE(h.view->isLocationActive(), service && permission == int(plugins::LocationPermission::whileInUse));

        QTest::mouseClick(h.view->locationButton(), Qt::LeftButton);
        QTRY_VERIFY(!h.view->isLocating());
        QCOMPARE(geolocation->requests, requests);
        QCOMPARE(h.host->toastMessages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(h.view->isLocationActive(),
                 message.isEmpty() || (service && permission == int(plugins::LocationPermission::whileInUse)));
        if (message.isEmpty()) {
            QCOMPARE(h.map()->camera().center().latitude, 48.2082);
            // A successful tap centres on the position at zoom 14.5, with the marker showing its
            // accuracy of 15.
            QCOMPARE(h.map()->camera().zoom(), 14.5);
            QVERIFY(h.map()->location());
            QCOMPARE(h.map()->location()->accuracy, 15.0);
            // Later positions move the marker, not the map.
            geolocation->emitPosition(plugins::GeoPosition{48.21, 16.38, 5, {}});
            QCOMPARE(h.map()->location()->latitude, 48.21);
            // Time is advanced so any camera move could run; the centre must still be the first
            // position.
            clock.advance(300);
            QCOMPARE(h.map()->camera().center().latitude, 48.2082);
        }
    }

    // A tap while the position allowed earlier is still being read waits for that read and
    // then centres the map on it.
    void aTapWhileThePositionIsRestoredCentresOnIt()
    {
        ManualClock clock;
        MapHost h({placed("1", 41.3275, 19.8187)});
        auto* held = new HeldPositionGeolocation;
        // Registering under the geolocation key replaces the fake before the view is shown.
        h.host->gate.plugins->registry.add(QString::fromLatin1(plugins::Geolocation::kKey),
                                           std::unique_ptr<plugins::Plugin>(held));
        h.show();
        QTest::mouseClick(h.view->locationButton(), Qt::LeftButton);
        // The position allowed earlier is still being read when the tap comes, so the view is
        // locating but not yet active.
        QVERIFY(h.view->isLocating());
        QVERIFY(!h.view->isLocationActive());
        held->gate.open();
        QTRY_VERIFY(!h.view->isLocating());
        QVERIFY(h.view->isLocationActive());
        QCOMPARE(h.map()->camera().center().latitude, 48.2082);
        QCOMPARE(h.map()->camera().zoom(), 14.5);
        // The permission was already given, so there is nothing to report; success shows no toast.
        QVERIFY(h.host->toastMessages().isEmpty());
    }

    void aPositionAllowedEarlierShowsWithoutAClick()
    {
        ManualClock clock;
        FakeGeolocation* geolocation = nullptr;
        MapHost h({placed("1", 41.3275, 19.8187)}, [&](FakeGeolocation& g) {
            geolocation = &g;
            g.permission = plugins::LocationPermission::always;
            g.lastKnown = plugins::GeoPosition{42.0, 21.0, 30, {}};
            g.current = plugins::GeoPosition{42.6629, 21.1655, 12, {}};
        });
        h.show();
        // With permission already given, the view reads the position on show without a tap or a
        // request.
        QTRY_VERIFY(h.view->isLocationActive());
        // The current read wins over the last known position.
        QCOMPARE(h.view->currentPosition(), (map::LatLng{42.6629, 21.1655}));
        QCOMPARE(h.map()->location()->latitude, 42.6629);
        QCOMPARE(geolocation->requests, 0);
        QVERIFY(h.host->toastMessages().isEmpty());
        // The map itself did not move.
        QCOMPARE(h.map()->camera().center(), (map::LatLng{41.3275, 19.8187}));
        QCOMPARE(h.map()->camera().zoom(), 7.0);
    }

    // A kept map that is not shown reads no jobs: neither for a new search nor after its jobs
    // were invalidated. Shown again it reads once what changed meanwhile, and nothing when
    // nothing did.
    void aHiddenMapReadsNoJobs_data()
    {
        // built records each read of the map jobs along with its filter.
        QTest::addColumn<QStringList>("searches");
        QTest::addColumn<bool>("invalidated");
        QTest::addColumn<int>("readsOnShow");
        QTest::addColumn<QString>("shownSearch");
        QTest::newRow("nothing changed") << QStringList{} << false << 0 << "";
        QTest::newRow("a new search") << QStringList{"weld"} << false << 1 << "weld";
        QTest::newRow("two searches") << QStringList{"weld", "cook"} << false << 1 << "cook";
        QTest::newRow("jobs invalidated") << QStringList{} << true << 1 << "";
        QTest::newRow("both") << QStringList{"cook"} << true << 1 << "cook";
    }
    void aHiddenMapReadsNoJobs()
    {
        QFETCH(QStringList, searches);
        QFETCH(bool, invalidated);
        QFETCH(int, readsOnShow);
        QFETCH(QString, shownSearch);
        ManualClock clock;
        JobsTabHost h(clock, {});
        h.select(2);
        QTRY_COMPARE(h.map()->face(), WorkerJobMapView::Face::map);
        // The first show reads the jobs once.
        QCOMPARE(h.fakes.mapJobs.built.size(), 1);
        h.select(0);
        QVERIFY(!h.map()->isVisible());

        for (const QString& text : searches)
            h.search(text);
        if (invalidated)
            h.host->container().invalidate(workerJobsMapProvider);
        // While hidden, neither searches nor invalidation cause a read.
        QCOMPARE(h.fakes.mapJobs.built.size(), 1);
        if (!searches.isEmpty())
            QCOMPARE(h.map()->filter().searchText(), shownSearch);

        h.select(2);
        QTRY_COMPARE(h.map()->face(), WorkerJobMapView::Face::map);
        // Shown again, pending changes cause exactly one read with the last search text; when
        // nothing changed, there is none.
        QCOMPARE(h.fakes.mapJobs.built.size(), 1 + readsOnShow);
        QCOMPARE(h.fakes.mapJobs.built.last().searchText(), shownSearch);
        QCOMPARE(h.map()->statusText(), QStringLiteral("1 open jobs \u00B7 1 map points"));
        // Shown, it follows its jobs again.
        h.host->container().invalidate(workerJobsMapProvider);
        // Once visible, an invalidation causes a new read again.
        QTRY_COMPARE(h.fakes.mapJobs.built.size(), 2 + readsOnShow);
    }

    // The position is followed only while the map shows; shown again, it is read anew and
    // followed again.
    void aHiddenMapFollowsNoPosition()
    {
        ManualClock clock;
        JobsTabHost h(clock, [](FakeGeolocation& g) {
            g.permission = plugins::LocationPermission::whileInUse;
            g.current = plugins::GeoPosition{42.6629, 21.1655, 12, {}};
        });
        h.select(2);
        QTRY_VERIFY(h.map()->isLocationActive());
        // While shown, emitted positions move the location marker.
        h.geolocation->emitPosition(plugins::GeoPosition{42.0, 21.0, 8, {}});
        QCOMPARE(h.map()->mapView()->location()->latitude, 42.0);

        h.select(0);
        // This position comes while the map is hidden and must be ignored. The marker and the
        // stored position keep 42.0.
        h.geolocation->emitPosition(plugins::GeoPosition{48.2082, 16.3738, 5, {}});
        QCOMPARE(h.map()->mapView()->location()->latitude, 42.0);
        QCOMPARE(h.map()->currentPosition(), (map::LatLng{42.0, 21.0}));
        // Following a position that was already allowed never asks for permission.
        QCOMPARE(h.geolocation->requests, 0);

        h.select(2);
        // Shown again, the position is read anew before later emissions are followed.
        QTRY_COMPARE(h.map()->currentPosition(), (map::LatLng{42.6629, 21.1655}));
        h.geolocation->emitPosition(plugins::GeoPosition{48.2082, 16.3738, 5, {}});
        QCOMPARE(h.map()->mapView()->location()->latitude, 48.2082);
        QVERIFY(h.map()->isLocationActive());
    }

    void pressingTwiceAsksOnce()
    {
        ManualClock clock;
        MapHost h({placed("1", 41.3275, 19.8187)});
        auto* slow = new SlowGeolocation;
        h.host->gate.plugins->registry.add(QString::fromLatin1(plugins::Geolocation::kKey),
                                           std::unique_ptr<plugins::Plugin>(slow));
        h.show();
        QTest::mouseClick(h.view->locationButton(), Qt::LeftButton);
        QVERIFY(h.view->isLocating());
        // A programmatic click and a mouse click during the pending request must both be ignored,
        // so the permission is requested only once.
        h.view->locationButton()->click();
        QTest::mouseClick(h.view->locationButton(), Qt::LeftButton);
        QCOMPARE(slow->requests, 1);
        slow->gate.open();
        QTRY_VERIFY(!h.view->isLocating());
        // The single request ends denied and gives one permission toast.
        QCOMPARE(h.host->toastMessages(), QStringList{"Location permission is needed to show your position."});
    }
};

QTEST_MAIN(TestWorkerJobMapView)
#include "tst_worker_job_map_view.moc"
