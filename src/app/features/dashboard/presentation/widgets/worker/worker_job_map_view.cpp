/*
 * Shows the jobs of one filter as pins on a tile map, in a stacked layout of three faces:
 * skeleton, error line and map. showJobs reads workerJobsMapProvider(filter) and, once data
 * arrives, placeJobs groups the jobs by place key into JobMarkerGroups that become one marker
 * each. A marker tap opens the group's jobs as a list sheet or straight into the detail sheet, and
 * the pin stays selected until those sheets close. The provider subscription lives only while the
 * view is shown, so a hidden view neither reads nor repaints. The tile style follows the theme's
 * brightness until the user picks one, and a location tracker drives the position marker and the
 * locate button.
 */
#include "features/dashboard/presentation/widgets/worker/worker_job_map_view.h"

#include "core/constants/map_tile_config.h"
#include "features/dashboard/presentation/widgets/worker/job_map_location_tracker.h"
#include "features/dashboard/presentation/widgets/worker/job_map_marker.h"
#include "features/dashboard/presentation/widgets/worker/job_map_places.h"
#include "features/dashboard/presentation/widgets/worker/jobs_at_point_sheet.h"
#include "features/dashboard/presentation/widgets/worker/map_control_button.h"
#include "features/dashboard/presentation/widgets/worker/map_status_pill.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "map/map_view.h"
#include "shared/services/map_tile_network.h"
#include "shared/widgets/app/async_view_state.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QStackedLayout>

namespace talvine {

using jobmap::clusterBadgePicture;
using jobmap::jobPinPicture;
using jobmap::kClusterSize;
using jobmap::kPinMargin;
using jobmap::kPinSize;

namespace {

const map::LatLng kInitialCenter{41.3275, 19.8187};
constexpr double kInitialZoom = 7;
// centreOnPosition uses this as the least zoom when it flies to the worker's position.
constexpr double kMyLocationZoom = 14.5;
constexpr int kClusterMaxZoom = 13;
constexpr double kClusterRadius = 40;

}  // namespace

// ---- the view ----

WorkerJobMapView::WorkerJobMapView(state::ProviderContainer& container, const WorkerJobFilter& filter, QWidget* parent)
    : QWidget(parent), m_container(container), m_filter(filter)
{
    setObjectName(QStringLiteral("WorkerJobMapView"));
    // Storing the brightness lets followTheme ignore palette changes that keep it; the first tile
    // style is taken from it.
    m_dark = AppTheme::brightnessOf(this) == Brightness::dark;
    m_style = m_dark ? MapVisualStyle::dark : MapVisualStyle::light;

    using namespace layout;
    const JobMapStyle& look = jobMapStyle().of(this);
    auto* skeleton = column({fill(new MapLoadingSkeleton), gap(look.skeletonBottomRoom)});
    m_error = new AppText(QString(), TextRole::secondary, Qt::AlignCenter);

    m_mapFace = new QWidget;
    // The map is a plain child of the map face, not in a layout, so placeOverlays sizes it to the
    // face.
    m_map = new map::MapView(m_mapFace);
    m_map->setNetwork(&MapTileNetwork::network());
    m_map->setDiskCache(&MapTileNetwork::diskCache());
    m_map->setCamera(kInitialCenter, kInitialZoom);
    m_map->setClustering(true, {kClusterMaxZoom, kClusterRadius});
    // A tapped cluster flies in 500 ms to fit its pins clear of the controls, at most to zoom 20,
    // and pins that still share a point spread on a circle of 40.
    map::ClusterTapOptions tap;
    tap.durationMs = 500;
    tap.padding = QMarginsF(52, 112, 52, 148);
    tap.maxZoom = 20;
    tap.bubbleSize = kClusterSize;
    tap.spiderfyCircleRadius = 40;
    m_map->setClusterTapOptions(tap);
    // The position: a white disc ringed in blue with a blue dot, its accuracy in the same blue.
    map::LocationMarkerStyle location;
    location.ringColor = look.accent;
    location.dotColor = look.accent;
    m_map->setLocationStyle(location);
    connect(m_map, &map::MapView::markerTapped, this, [this](const QString& key) {
        // A key that matches no current group yields an empty list, and the tap is ignored.
        const QList<QJsonObject> jobs = jobsAt(key);
        if (!jobs.isEmpty())
            openJobsAtPoint(key, jobs);
    });

    // The style selector, the locate button and the status pill float over the map and are
    // positioned by hand in placeOverlays.
    m_styleSelector
        = new MapStyleSelector([this](MapVisualStyle style) { setMapStyle(style); }, jobMapStyle(), m_mapFace);
    m_locateButton = new MapControlButton(AppIcon::material(QStringLiteral("my_location")), jobMapStyle(), m_mapFace);
    connect(m_locateButton, &AppClickable::clicked, this, &WorkerJobMapView::goToMyLocation);
    m_statusPill = new MapStatusPill(jobMapStyle(), m_mapFace);

    m_location = new JobMapLocationTracker(this);
    connect(m_location, &JobMapLocationTracker::positionChanged, this, [this](const plugins::GeoPosition& position) {
        m_map->setLocation(map::LocationPosition{position.latitude, position.longitude, position.accuracy});
    });
    connect(m_location, &JobMapLocationTracker::activeChanged, m_locateButton, &MapControlButton::setActive);
    connect(m_location, &JobMapLocationTracker::messageRequested, this, &WorkerJobMapView::showMapMessage);

    // The page order, 0 skeleton, 1 error and 2 map, is what showJobs' setCurrentIndex calls rely
    // on.
    m_faces = new QStackedLayout(this);
    m_faces->addWidget(skeleton);
    m_faces->addWidget(column({stretch(), m_error, stretch()}));
    m_faces->addWidget(m_mapFace);

    // The tile layer and the selector are set before bindJobs so that a map shown at once already
    // has its style. Location restoring comes last.
    applyTileLayer();
    m_styleSelector->setCurrent(m_style);
    bindJobs();
    m_location->restoreIfAuthorized();
}

WorkerJobMapView::~WorkerJobMapView() = default;

void WorkerJobMapView::setFilter(const WorkerJobFilter& filter)
{
    // An equal filter changes nothing. While hidden, with the subscription closed, only the filter
    // is stored and showEvent binds it later.
    if (filter == m_filter)
        return;
    m_filter = filter;
    if (m_jobsSubscription.isActive())
        bindJobs();
}

void WorkerJobMapView::bindJobs()
{
    // The old subscription is closed first so the earlier filter's changes stop calling showJobs.
    m_jobsSubscription.close();
    m_jobsSubscription = m_container.listen(workerJobsMapProvider(m_filter), this, [this](const auto&) { showJobs(); });
    // This reads the current value at once instead of waiting for the first change.
    showJobs();
}

void WorkerJobMapView::showJobs()
{
    const auto jobs = m_container.read(workerJobsMapProvider(m_filter));
    switch (asyncViewStateOf(jobs)) {
    case AsyncViewState::skeleton:
        m_face = Face::skeleton;
        m_faces->setCurrentIndex(0);
        return;
    case AsyncViewState::error:
        m_face = Face::error;
        m_error->setText(QStringLiteral("Error: ") + jobs.errorMessage());
        m_faces->setCurrentIndex(1);
        return;
    case AsyncViewState::data:
        break;
    }
    m_face = Face::map;
    // The markers are rebuilt before the map face is made current.
    placeJobs(*jobs.value());
    m_faces->setCurrentIndex(2);
    // The overlays are placed again because the map face may only now have its real size.
    placeOverlays();
}

std::optional<map::LatLng> WorkerJobMapView::pointOfJob(const QJsonObject& job)
{
    return jobmap::pointOfJob(job);
}

QString WorkerJobMapView::placeKeyOf(map::LatLng point)
{
    return jobmap::placeKeyOf(point);
}

void WorkerJobMapView::placeJobs(const QList<QJsonObject>& jobs)
{
    // The count includes jobs without a point; m_unplaced counts those separately.
    m_jobCount = int(jobs.size());
    m_unplaced = 0;
    m_groups.clear();
    // byKey maps a place key to its group's index, so groups keep the order in which places first
    // appear. For jobs A at p1, B without a point, C at p1 and D at p2, the groups are [p1: A, C]
    // and [p2: D], with 4 jobs and 1 unplaced.
    QHash<QString, int> byKey;
    for (const QJsonObject& job : jobs) {
        const std::optional<map::LatLng> point = pointOfJob(job);
        if (!point) {
            ++m_unplaced;
            continue;
        }
        const QString key = placeKeyOf(*point);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            it = byKey.insert(key, int(m_groups.size()));
            m_groups.append({key, *point, {}});
        }
        m_groups[*it].jobs.append(job);
    }
    applyMarkers();
    refreshStatus();
}

void WorkerJobMapView::applyMarkers()
{
    // The pixel ratio and the darkness are read once per rebuild, and both the pin and badge
    // pictures are made for them.
    const qreal dpr = devicePixelRatioF();
    const bool dark = m_dark;
    QList<map::MapMarker> markers;
    markers.reserve(m_groups.size());
    for (const JobMarkerGroup& group : std::as_const(m_groups)) {
        map::MapMarker marker;
        marker.key = group.key;
        marker.point = group.point;
        marker.size = kPinSize;
        // The bottom-centre anchor puts the pin's tip on the place.
        marker.anchor = QPointF(0.5, 1.0);
        // The picture depends on the theme, on whether this place is selected, and on how many
        // jobs share it.
        const QPixmap& picture = jobPinPicture(dark, m_selectedKey == group.key, int(group.jobs.size()), dpr);
        marker.paint = [picture](QPainter& painter, const QRectF& rect) {
            // The drawing is shifted up and left by the pin margin, so the margin around the pin
            // lies outside the marker rect.
            painter.drawPixmap(rect.topLeft() - QPointF(kPinMargin, kPinMargin), picture);
        };
        markers.append(marker);
    }
    // The same places with a new look keep their clusters and a spread-out cluster.
    m_map->restyleMarkers(markers);
    // The cluster painter is replaced with each rebuild, so badges follow the current theme and
    // pixel ratio.
    m_map->setClusterPainter([dark, dpr](QPainter& painter, const QRectF& rect, int count) {
        painter.drawPixmap(rect.topLeft(), clusterBadgePicture(dark, count, dpr));
    });
}

QList<QJsonObject> WorkerJobMapView::jobsAt(const QString& placeKey) const
{
    // The search is linear; keys are unique because placeJobs merges equal keys.
    for (const JobMarkerGroup& group : m_groups) {
        if (group.key == placeKey)
            return group.jobs;
    }
    return {};
}

QString WorkerJobMapView::statusText() const
{
    return m_statusPill->text();
}

void WorkerJobMapView::refreshStatus()
{
    // With 12 jobs, 5 places, 2 jobs without a point and the Voyager style, the text reads "12
    // open jobs · 5 map points · 2 legacy locations · Voyager".
    QString text = QString::number(m_jobCount) + QStringLiteral(" open jobs \u00B7 ") + QString::number(m_groups.size())
        + QStringLiteral(" map points");
    if (m_unplaced > 0)
        text += QStringLiteral(" \u00B7 ") + QString::number(m_unplaced) + QStringLiteral(" legacy locations");
    if (m_style == MapVisualStyle::voyager)
        text += QStringLiteral(" \u00B7 Voyager");
    m_statusPill->setText(text);
    // New text changes the pill's width, so it has to be centred again.
    placeOverlays();
}

void WorkerJobMapView::placeOverlays()
{
    const QSize size = m_mapFace->size();
    // The map always fills the whole map face.
    m_map->setGeometry(QRect(QPoint(), size));
    const JobMapStyle& look = jobMapStyle().of(this);
    const int top = look.controlsTop;
    const int side = look.controlsSide;
    const int button = m_locateButton->width();
    const int selectorHeight = m_styleSelector->sizeHint().height();
    // The selector and the button share one row as tall as the taller of them, each centred in it.
    // A 36 px selector next to a 44 px button sits 4 px lower.
    const int rowHeight = std::max(selectorHeight, button);
    m_styleSelector->setGeometry(side, top + (rowHeight - selectorHeight) / 2,
                                 std::max(0, size.width() - 2 * side - look.controlsGap - button), selectorHeight);
    m_locateButton->move(size.width() - side - button, top + (rowHeight - button) / 2);
    m_statusPill->adjustSize();
    // The pill is centred horizontally at the style's status offset.
    m_statusPill->move((size.width() - m_statusPill->width()) / 2, look.statusTop);
    // Raising keeps the three overlays above the map widget.
    m_styleSelector->raise();
    m_locateButton->raise();
    m_statusPill->raise();
}

void WorkerJobMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void WorkerJobMapView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The tracker resumes when the view is shown; hideEvent pauses it.
    m_location->resume();
    // Jobs of the same filter that are still kept show without a read.
    if (!m_jobsSubscription.isActive())
        bindJobs();
}

void WorkerJobMapView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_location->pause();
    // Unwatched, the jobs are not read again when they are invalidated.
    m_jobsSubscription.close();
}

QList<AppClickable*> WorkerJobMapView::styleChips() const
{
    return m_styleSelector->chips();
}

AppClickable* WorkerJobMapView::locationButton() const
{
    return m_locateButton;
}

// ---- styles ----

void WorkerJobMapView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only palette changes are acted on; followTheme then checks whether the brightness actually
    // changed.
    if (event->type() == QEvent::PaletteChange)
        followTheme();
}

void WorkerJobMapView::followTheme()
{
    const bool dark = AppTheme::brightnessOf(this) == Brightness::dark;
    if (dark == m_dark)
        return;
    m_dark = dark;
    // A style the user picked is kept across theme changes. Otherwise the style switches between
    // dark and light with the theme.
    if (!m_stylePicked) {
        m_style = dark ? MapVisualStyle::dark : MapVisualStyle::light;
        m_styleSelector->setCurrent(m_style);
        applyTileLayer();
        refreshStatus();
    }
    // The attribution and the markers follow the brightness even when the picked style is kept.
    m_map->attribution()->setOptions(MapTileConfig::attribution(m_dark));
    applyMarkers();
}

void WorkerJobMapView::setMapStyle(MapVisualStyle style)
{
    // The pick is recorded even when it equals the current style, so later theme changes stop
    // overriding it.
    m_stylePicked = true;
    if (style == m_style)
        return;
    m_style = style;
    m_styleSelector->setCurrent(m_style);
    applyTileLayer();
    refreshStatus();
}

void WorkerJobMapView::applyTileLayer()
{
    m_map->setTileLayer(tileLayerOf(m_style));
    m_map->attribution()->setOptions(MapTileConfig::attribution(m_dark));
}

// ---- places ----

void WorkerJobMapView::setSelectedKey(std::optional<QString> key)
{
    // The same key skips the marker rebuild.
    if (key == m_selectedKey)
        return;
    m_selectedKey = std::move(key);
    applyMarkers();
}

void WorkerJobMapView::openJobsAtPoint(QString placeKey, const QList<QJsonObject>& jobs)
{
    // One place at a time: a tap while a place's sheets show does nothing.
    if (m_placeAction.isRunning())
        return;
    // The tapped pin is drawn as selected before any sheet opens.
    setSelectedKey(placeKey);
    // A place with one job goes straight to the detail sheet, without the list.
    if (jobs.size() == 1) {
        showJobAtPoint(placeKey, jobs.first());
        return;
    }
    AppBottomSheet* sheet = AppBottomSheet::open(this, [jobs](AppBottomSheet* opened) {
        // Picking a job closes the list sheet with that job as its result.
        return buildJobsAtPointSheet(jobs, [opened](const QJsonObject& job) { opened->closeWith(job); });
    });
    m_placeAction.run([sheet] { return sheet->result(); },
                      AsyncActionSteps<QVariant>{.done = [this, placeKey](const QVariant& picked) {
                          // An invalid result means the list closed without a pick, so the
                          // selection is released.
                          if (picked.isValid())
                              showJobAtPoint(placeKey, picked.toJsonObject());
                          else
                              releasePlace(placeKey);
                      }});
}

void WorkerJobMapView::showJobAtPoint(const QString& placeKey, const QJsonObject& job)
{
    // The detail sheet runs in the same action, so the place counts as busy until it closes, and
    // its selection is released afterwards.
    m_placeAction.run([this, job] { return showWorkerJobDetailSheet(this, job); },
                      {.done = [this, placeKey] { releasePlace(placeKey); }});
}

void WorkerJobMapView::releasePlace(const QString& placeKey)
{
    // The selection is cleared only if it is still this place's key.
    if (m_selectedKey == placeKey)
        setSelectedKey(std::nullopt);
}

// ---- location ----

bool WorkerJobMapView::isLocationActive() const
{
    return m_location->isActive();
}

std::optional<map::LatLng> WorkerJobMapView::currentPosition() const
{
    return m_location->currentPosition();
}

void WorkerJobMapView::showMapMessage(const QString& text)
{
    AppToast::showInfo(this, text);
}

void WorkerJobMapView::goToMyLocation()
{
    // One search at a time; the button takes no taps meanwhile.
    if (m_locating)
        return;
    // The button shows busy for the whole search, and any failure path clears it.
    setLocating(true);
    m_location->startWithAccess(true,
                                {.done =
                                     [this](bool granted) {
                                         // Centering happens only when access was granted; either
                                         // way the busy state ends.
                                         if (granted)
                                             centreOnPosition();
                                         setLocating(false);
                                     },
                                 .failed =
                                     [this](const std::exception_ptr&) {
                                         showMapMessage(
                                             QStringLiteral("Unable to get your current location right now."));
                                         setLocating(false);
                                     }});
}

void WorkerJobMapView::setLocating(bool locating)
{
    m_locating = locating;
    m_locateButton->setBusy(locating);
}

void WorkerJobMapView::centreOnPosition()
{
    const std::optional<map::LatLng> position = m_location->currentPosition();
    if (!position) {
        showMapMessage(QStringLiteral("Your location is not ready yet. Try again."));
        return;
    }
    // The zoom never goes down. At zoom 16 the map stays at 16, and at zoom 10 it moves to 14.5.
    m_map->setCamera(*position, std::max(m_map->camera().zoom(), kMyLocationZoom));
    m_map->alignLocation(kMyLocationZoom);
}

}  // namespace talvine
