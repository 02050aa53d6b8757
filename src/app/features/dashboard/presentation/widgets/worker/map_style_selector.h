#pragma once

// The job map's tile style switch: "Light", "Dark" and "Voyager" as chips in one rounded box
// over the map, the current one on a blue fill that fades in over 160 ms. A tap on a chip calls
// the switch's callback with its style; the map decides and sets the current one.
//
//   auto* selector = new MapStyleSelector([this](MapVisualStyle style) { setMapStyle(style); });
//   selector->setCurrent(MapVisualStyle::dark);

#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "map/tile_layer.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace talvine {

class AppClickable;
class MapStyleChip;

enum class MapVisualStyle { light, dark, voyager };

// The tiles a style shows.
map::TileLayer tileLayerOf(MapVisualStyle style);

class MapStyleSelector : public QWidget {
    Q_OBJECT
public:
    explicit MapStyleSelector(std::function<void(MapVisualStyle)> onChange,
                              const ThemedStyle<JobMapStyle>& style = jobMapStyle(), QWidget* parent = nullptr);

    void setCurrent(MapVisualStyle style);
    // The chips left to right.
    QList<AppClickable*> chips() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const ThemedStyle<JobMapStyle>& m_style;
    QList<MapStyleChip*> m_chips;
};

}  // namespace talvine
