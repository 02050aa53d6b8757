/*
 * Chooses the tile level for a zoom, places tiles on screen and builds one piece per visible tile.
 * A piece draws either the tile's own loaded image or the matching part of a loaded ancestor,
 * scaled up; paint() then draws the pieces. A tile with neither gets no piece, so nothing is drawn
 * there.
 */
#include "map/tile_painter.h"

#include "map/web_mercator.h"

#include <QPainter>
#include <cmath>

namespace talvine::map {

int TilePainter::tileZoom(double zoom, int minZoom, int maxNativeZoom)
{
    // Zoom 12.5 rounds to 13, and zoom 21 with a native maximum of 19 gives 19. The max keeps the
    // clamp's upper bound from falling below minZoom.
    return std::clamp(int(std::lround(zoom)), minZoom, std::max(minZoom, maxNativeZoom));
}

QRectF TilePainter::screenRect(const MapCamera& camera, const TileId& tile)
{
    // A level-z tile spans 2^(zoom − z) tile sizes at the camera's zoom, so at zoom 13.5 a
    // level-13 tile is drawn about 1.41 times its native size.
    const double size = WebMercator::kTileSize * std::exp2(camera.zoom() - tile.z);
    const QPointF origin = camera.pixelOrigin();
    return QRectF(tile.x * size - origin.x(), tile.y * size - origin.y(), size, size);
}

QList<TilePainter::Piece> TilePainter::plan(const MapCamera& camera, int z, const Lookup& lookup)
{
    QList<Piece> pieces;
    const QList<TileId> tiles = camera.visibleTiles(z);
    pieces.reserve(tiles.size());
    for (const TileId& tile : tiles) {
        const QRectF target = screenRect(camera, tile);
        // The image is looked up by the wrapped tile but placed at the unwrapped one, so the
        // repeated copies of the world east and west show the same images.
        if (auto image = lookup(tile.wrapped())) {
            pieces.append({tile, tile.wrapped(), *image, QRectF(QPointF(0, 0), QSizeF(image->size())), target});
            continue;
        }
        TileId ancestor = tile.wrapped();
        for (int level = 1; level <= kMaxParentLevels && ancestor.z > 0; ++level) {
            ancestor = ancestor.parent();
            auto image = lookup(ancestor);
            if (!image)
                continue;
            // The wanted tile is one of 2^level x 2^level parts of the ancestor.
            const int parts = 1 << level;
            const TileId w = tile.wrapped();
            const double part = double(image->width()) / parts;
            const double partH = double(image->height()) / parts;
            // For example, two levels up the ancestor splits into 4×4 parts. Wanted column 13
            // under ancestor column 3 gives 13 − 12 = 1, the second part from the left.
            const QRectF source((w.x - ancestor.x * parts) * part, (w.y - ancestor.y * parts) * partH, part, partH);
            pieces.append({tile, ancestor, *image, source, target});
            break;
        }
    }
    return pieces;
}

void TilePainter::paint(QPainter& painter, const QList<Piece>& pieces)
{
    // Saved and restored so the smoothing hint does not outlast this call on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Piece& p : pieces) {
        // Edges rounded to whole pixels: neighbours share each edge, so no seams, and at whole
        // zoom levels a tile keeps its own size (drawn without scaling).
        const double l = std::round(p.target.left());
        const double t0 = std::round(p.target.top());
        const QRectF t(l, t0, std::round(p.target.right()) - l, std::round(p.target.bottom()) - t0);
        painter.drawImage(t, p.image, p.source);
    }
    painter.restore();
}

}  // namespace talvine::map
