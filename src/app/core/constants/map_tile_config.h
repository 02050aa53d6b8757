#pragma once

#include "map/attribution_control.h"
#include "map/tile_layer.h"

namespace talvine {

// The raster tile styles of the job map and its attribution. Tiles come from the tile host of
// the build settings.
class MapTileConfig {
public:
    static map::TileLayer lightTileLayer();
    static map::TileLayer darkTileLayer();
    static map::TileLayer voyagerTileLayer();

    // The map's attribution for the dark or the light look.
    static map::AttributionOptions attribution(bool isDark);

private:
    static map::TileLayer createTileLayer(const QString& path);
};

}  // namespace talvine
