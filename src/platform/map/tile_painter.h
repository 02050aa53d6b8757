#pragma once

#include "map/map_camera.h"
#include "map/tile_id.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <functional>
#include <optional>

class QPainter;

namespace talvine::map {

// Works out how the tiles of a camera are drawn: each visible tile whose image is loaded is
// drawn whole; a missing one is stood in for by the part of its nearest loaded parent (up to
// a few levels up), scaled.
class TilePainter {
public:
    struct Piece {
        TileId wanted;  // the visible tile (column not wrapped)
        TileId drawn;  // the tile whose image is drawn (the wanted one or a parent)
        QImage image;
        QRectF source;  // part of the image
        QRectF target;  // where on screen
    };
    using Lookup = std::function<std::optional<QImage>(const TileId&)>;

    static constexpr int kMaxParentLevels = 5;

    // Tile level drawn at a fractional zoom: the nearest whole level, within the layer's range.
    static int tileZoom(double zoom, int minZoom, int maxNativeZoom);
    static QRectF screenRect(const MapCamera& camera, const TileId& tile);
    static QList<Piece> plan(const MapCamera& camera, int z, const Lookup& lookup);
    static void paint(QPainter& painter, const QList<Piece>& pieces);
};

}  // namespace talvine::map
