#pragma once

#include "map/attribution_control.h"
#include "map/tile_layer.h"

namespace talvine {

// The raster tile styles of the job map and its attribution. Tiles come from the tile host of
// the build settings, unless a process has set another one before it makes its layers (tests
// point the map at the tiles of the backend they started).
//
//   MapTileConfig::setTileHost(QStringLiteral("http://127.0.0.1:25501/tiles"));
class MapTileConfig {
public:
    static map::TileLayer lightTileLayer();
    static map::TileLayer darkTileLayer();
    static map::TileLayer voyagerTileLayer();

    // The host the layers ask, without a trailing slash; an empty host goes back to the build's.
    static QString tileHost();
    static void setTileHost(const QString& host);

    // The map's attribution for the dark or the light look.
    static map::AttributionOptions attribution(bool isDark);

private:
    static map::TileLayer createTileLayer(const QString& path);
};

}  // namespace talvine
