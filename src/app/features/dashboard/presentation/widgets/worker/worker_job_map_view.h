#pragma once

// The third page of the worker's jobs tab: the open jobs of the filter as pins on a raster map,
// one pin per place (jobs at the same coordinates to five decimals share it), clustered up to
// zoom 13. A pin opens its job in the detail sheet, or first the list of the jobs at that place.
// Over the map: the tile style switch (Light, Dark, Voyager; it follows the theme until the
// worker picks one), the button that centres the map on the worker's position and a pill with
// the counts. A worker who allowed location earlier sees the position marker without a prompt.
// A hidden map (a kept page of the jobs tab that is not shown) does no work: it follows neither
// the position nor its jobs, and a filter given meanwhile is read once when it shows again.

#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/widgets/worker/map_style_selector.h"
#include "map/lat_lng.h"
#include "shared/widgets/app/async_action.h"
#include "state/provider_subscription.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace talvine {

namespace map {
class MapView;
}
namespace state {
class ProviderContainer;
}

class AppClickable;
class AppText;
class JobMapLocationTracker;
class MapControlButton;
class MapStatusPill;

class WorkerJobMapView : public QWidget {
    Q_OBJECT
public:
    enum class Face { skeleton, error, map };
    using MapVisualStyle = talvine::MapVisualStyle;

    WorkerJobMapView(state::ProviderContainer& container, const WorkerJobFilter& filter, QWidget* parent = nullptr);
    ~WorkerJobMapView() override;

    const WorkerJobFilter& filter() const { return m_filter; }
    // Binds the map to another filter's jobs (the earlier filter's stay cached); a hidden map
    // binds when it shows.
    void setFilter(const WorkerJobFilter& filter);

    Face face() const { return m_face; }
    map::MapView* mapView() const { return m_map; }
    // The error face's line.
    AppText* errorText() const { return m_error; }
    QString statusText() const;
    MapVisualStyle mapStyle() const { return m_style; }
    std::optional<QString> selectedPlaceKey() const { return m_selectedKey; }
    bool isLocationActive() const;
    bool isLocating() const { return m_locating; }
    std::optional<map::LatLng> currentPosition() const;
    // The style chips left to right ("Light", "Dark", "Voyager") and the location button.
    QList<AppClickable*> styleChips() const;
    AppClickable* locationButton() const;
    // The jobs at a place key, in list order (empty for an unknown key).
    QList<QJsonObject> jobsAt(const QString& placeKey) const;

    // The place key of a point: latitude and longitude with five decimals, joined by ":".
    static QString placeKeyOf(map::LatLng point);
    // Where a job row stands on the map: its numeric "latitude" and "longitude", else the first
    // known place name its "location" contains; nothing when neither gives a point.
    static std::optional<map::LatLng> pointOfJob(const QJsonObject& job);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct JobMarkerGroup {
        QString key;
        map::LatLng point;
        QList<QJsonObject> jobs;
    };

    void bindJobs();
    void showJobs();
    void placeJobs(const QList<QJsonObject>& jobs);
    void applyMarkers();
    void placeOverlays();
    void refreshStatus();
    void followTheme();
    void setMapStyle(MapVisualStyle style);
    void applyTileLayer();
    void setSelectedKey(std::optional<QString> key);
    void showMapMessage(const QString& text);

    // A tapped place: its job's detail, or first the list of its jobs; the place stays
    // highlighted until they close. The key is a copy: the markers it came from are replaced
    // when the place is highlighted.
    void openJobsAtPoint(QString placeKey, const QList<QJsonObject>& jobs);
    void showJobAtPoint(const QString& placeKey, const QJsonObject& job);
    void releasePlace(const QString& placeKey);
    void goToMyLocation();
    void setLocating(bool locating);
    void centreOnPosition();

    state::ProviderContainer& m_container;
    WorkerJobFilter m_filter;
    state::ProviderSubscription m_jobsSubscription;
    Face m_face = Face::skeleton;

    QList<JobMarkerGroup> m_groups;
    int m_jobCount = 0;
    int m_unplaced = 0;

    bool m_dark = false;
    bool m_stylePicked = false;
    MapVisualStyle m_style = MapVisualStyle::light;
    std::optional<QString> m_selectedKey;
    bool m_locating = false;
    JobMapLocationTracker* m_location;
    AsyncAction m_placeAction{this, lcDashboard};

    QStackedLayout* m_faces;
    AppText* m_error;
    QWidget* m_mapFace;
    map::MapView* m_map;
    MapStyleSelector* m_styleSelector;
    MapControlButton* m_locateButton;
    MapStatusPill* m_statusPill;
};

}  // namespace talvine
