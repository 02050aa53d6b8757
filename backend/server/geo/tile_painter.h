#pragma once

#include "geo/gazetteer.h"

#include <QImage>
#include <QString>

namespace talvine::backend {

// Paints plain raster map tiles (Web Mercator, 256 or 512 pixels): a background, a graticule and
// the gazetteer's places with their names. Labels that cross tile borders are drawn in every tile
// they touch, so neighbouring tiles join up.
class TilePainter {
public:
    enum class Style { Light, Dark, Voyager };

    explicit TilePainter(const Gazetteer& gazetteer = Gazetteer::bundled()) : m_gazetteer(gazetteer) {}

    // scale 1 gives 256 pixels, 2 gives 512 (the "@2x" tiles).
    QImage paint(Style style, int z, int x, int y, int scale) const;

private:
    const Gazetteer& m_gazetteer;
};

}  // namespace talvine::backend
