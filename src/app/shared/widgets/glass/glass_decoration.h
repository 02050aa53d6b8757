#pragma once

#include "shared/widgets/glass/glass_intensity.h"
#include "shared/widgets/paint/box_shadow.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace talvine {

// The glass look of one box: a top-left to bottom-right gradient of the surface (or tint) colour,
// a 1-pixel border and two soft shadows. GlassSurface paints it; code that decorates its own
// boxes (menus, popovers) builds one with GlassSurface::decoration() and paints it too.
struct GlassDecoration {
    QColor gradientStart;
    QColor gradientEnd;
    QColor border;
    qreal borderWidth = 1;
    qreal radius = 16;
    BoxShadow shadows[2];

    // Fill and border of the box.
    void paint(QPainter& painter, const QRectF& box) const;
    // The two shadows, to paint before the box (they reach beyond it).
    void paintShadows(QPainter& painter, const QRectF& box) const;
    // How far the shadows reach beyond the box.
    qreal shadowExtent() const;
};

}  // namespace talvine
