#pragma once

#include "map/tile_id.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace talvine::map {

// A raster tile layer: where its tiles come from and how they are asked for.
//
//   TileLayer layer;
//   layer.urlTemplate = "https://{s}.tiles.example/light_all/{z}/{x}/{y}{r}.png";
//   layer.subdomains = {"a", "b", "c", "d"};
//   layer.userAgentPackageName = "com.example.app";   // every request's User-Agent
//
// "{s}" is one of the subdomains, "{z}", "{x}", "{y}" the tile, "{r}" "@2x" for high-density
// screens and empty otherwise.
struct TileLayer {
    QString urlTemplate;
    QStringList subdomains;
    QString userAgentPackageName;
    int minZoom = 0;
    int maxNativeZoom = 19;  // deeper zooms scale the tiles of this level
    int tileSize = 256;

    QUrl tileUrl(const TileId& tile, bool highDensity) const;
    QString userAgent() const;
    // Identifies the layer in cache keys (the template itself).
    QString cacheKey(const TileId& tile, bool highDensity) const;
};

}  // namespace talvine::map
