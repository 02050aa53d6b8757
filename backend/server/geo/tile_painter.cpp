/*
 * Renders one Web Mercator raster tile from the gazetteer. paint picks the style's palette, fills
 * the tile and shifts the painter so it draws in world-pixel coordinates. It then lays a graticule
 * spaced by gridStep for the zoom. Last, it draws each place shown at that zoom whose dot and
 * label reach into the tile. worldPixel and latitudeOfWorldY convert between degrees and world
 * pixels for the grid and the places.
 */
#include "geo/tile_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <array>
#include <cmath>

namespace talvine::backend {
namespace {

// Colours of one style: dotRing outlines a city dot, and halo is stroked behind the label text.
struct Palette {
    QColor land;
    QColor grid;
    QColor dot;
    QColor dotRing;
    QColor text;
    QColor halo;
};

// Light is also the result for any style value not handled by a case.
Palette paletteOf(TilePainter::Style style)
{
    switch (style) {
    case TilePainter::Style::Dark:
        return {QColor(0x1b, 0x1f, 0x2a), QColor(0x2c, 0x33, 0x44), QColor(0x8a, 0xa4, 0xd6),
                QColor(0x1b, 0x1f, 0x2a), QColor(0xd2, 0xd9, 0xe8), QColor(0x1b, 0x1f, 0x2a)};
    case TilePainter::Style::Voyager:
        return {QColor(0xf5, 0xf1, 0xe8), QColor(0xe2, 0xd9, 0xc6), QColor(0xd0, 0x74, 0x3c),
                QColor(0xff, 0xff, 0xff), QColor(0x3b, 0x3a, 0x36), QColor(0xf5, 0xf1, 0xe8)};
    case TilePainter::Style::Light:
        break;
    }
    return {QColor(0xf2, 0xf2, 0xf0), QColor(0xdd, 0xdd, 0xd8), QColor(0x5a, 0x6b, 0x86),
            QColor(0xff, 0xff, 0xff), QColor(0x44, 0x4a, 0x55), QColor(0xf2, 0xf2, 0xf0)};
}

// World pixel of a coordinate at zoom z for tiles of the given size.
QPointF worldPixel(double latitude, double longitude, int z, double tileSize)
{
    // The world is 2^z tiles wide. Latitude is clamped to the Mercator limit where the square map
    // ends, so the y formula stays finite near the poles. At z 0 with 256-pixel tiles, longitude 0
    // maps to x 128 and latitude 0 to y 128.
    const double size = tileSize * std::ldexp(1.0, z);
    const double lat = std::clamp(latitude, -85.05112878, 85.05112878) * M_PI / 180.0;
    const double x = (longitude + 180.0) / 360.0 * size;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / M_PI) / 2.0 * size;
    return {x, y};
}

double latitudeOfWorldY(double y, int z, double tileSize)
{
    const double size = tileSize * std::ldexp(1.0, z);
    // Inverts the y formula of worldPixel: y 0 gives about 85.05 degrees and y size/2 gives 0.
    const double n = M_PI - 2.0 * M_PI * y / size;
    return 180.0 / M_PI * std::atan(std::sinh(n));
}

// The graticule step in degrees: about two lines across a tile.
double gridStep(int z)
{
    // Returns the first step no larger than half the tile's longitude span. At z 3 a tile spans 45
    // degrees, so the bound is 22.5 and the step is 10. At z 20, no entry fits, and the last step
    // is returned even though it exceeds that bound.
    static constexpr std::array<double, 16> steps{30,   10,   5,    2,     1,     0.5,   0.2,    0.1,
                                                  0.05, 0.02, 0.01, 0.005, 0.002, 0.001, 0.0005, 0.0002};
    const double tileDegrees = 360.0 / std::ldexp(1.0, z);
    for (const double step : steps) {
        if (step <= tileDegrees / 2.0)
            return step;
    }
    return steps.back();
}

}  // namespace

QImage TilePainter::paint(Style style, int z, int x, int y, int scale) const
{
    // Scale 2 doubles tileSize and, through it, every pixel length below, such as pen widths, font
    // sizes and the dot radius.
    const double tileSize = 256.0 * scale;
    const Palette palette = paletteOf(style);
    QImage image(static_cast<int>(tileSize), static_cast<int>(tileSize), QImage::Format_RGB32);
    image.fill(palette.land);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF origin(x * tileSize, y * tileSize);
    // After this translation the painter works in world pixels, so points from worldPixel are
    // drawn as they are. Anything outside tileRect falls off the image.
    painter.translate(-origin);
    const QRectF tileRect(origin, QSizeF(tileSize, tileSize));

    // Graticule.
    const double step = gridStep(z);
    painter.setPen(QPen(palette.grid, scale));
    const double worldSize = tileSize * std::ldexp(1.0, z);
    // Longitude is linear in x, so the tile edges convert directly. The first vertical line is the
    // first multiple of step at or east of the west edge.
    const double westLon = origin.x() / worldSize * 360.0 - 180.0;
    const double eastLon = (origin.x() + tileSize) / worldSize * 360.0 - 180.0;
    for (double lon = std::ceil(westLon / step) * step; lon <= eastLon; lon += step) {
        const double px = worldPixel(0, lon, z, tileSize).x();
        painter.drawLine(QPointF(px, origin.y()), QPointF(px, origin.y() + tileSize));
    }
    // Latitude is not linear in y, so the edge latitudes go through latitudeOfWorldY and each
    // line's y through worldPixel. The top edge gives the northern latitude.
    const double northLat = latitudeOfWorldY(origin.y(), z, tileSize);
    const double southLat = latitudeOfWorldY(origin.y() + tileSize, z, tileSize);
    for (double lat = std::ceil(southLat / step) * step; lat <= northLat; lat += step) {
        const double py = worldPixel(lat, 0, z, tileSize).y();
        painter.drawLine(QPointF(origin.x(), py), QPointF(origin.x() + tileSize, py));
    }

    // Places.
    QFont cityFont(QStringLiteral("Inter"));
    cityFont.setPixelSize(12 * scale);
    cityFont.setWeight(QFont::DemiBold);
    QFont countryFont(QStringLiteral("Inter"));
    countryFont.setPixelSize(14 * scale);
    countryFont.setWeight(QFont::Bold);
    countryFont.setLetterSpacing(QFont::PercentageSpacing, 115);

    for (const GazetteerPlace& place : m_gazetteer.places()) {
        const bool country = place.addressType == QLatin1String("country");
        // Country labels appear only from zoom 5 to 9, and city dots and labels from zoom 3 on.
        if (country ? (z < 5 || z > 9) : z < 3)
            continue;
        const QPointF point = worldPixel(place.latitude, place.longitude, z, tileSize);
        const QFont& font = country ? countryFont : cityFont;
        const QString label = country ? place.name.toUpper() : place.name;
        const QFontMetricsF metrics(font);
        const double dotRadius = 4.0 * scale;
        QRectF labelRect;
        // A country label is centred on its point and has no dot. A city label starts to the right
        // of the dot and is vertically centred on it.
        if (country) {
            labelRect = QRectF(QPointF(0, 0), metrics.size(Qt::TextSingleLine, label));
            labelRect.moveCenter(point);
        } else {
            labelRect = QRectF(QPointF(point.x() + dotRadius + 3.0 * scale, point.y() - metrics.height() / 2.0),
                               metrics.size(Qt::TextSingleLine, label));
        }
        // This extent, label plus dot with a small scaled margin, decides which tiles draw the
        // place. A label crossing a border is painted in each neighbour, and the halves meet.
        const QRectF extent
            = labelRect.united(QRectF(point - QPointF(dotRadius, dotRadius), QSizeF(2 * dotRadius, 2 * dotRadius)))
                  .adjusted(-2 * scale, -2 * scale, 2 * scale, 2 * scale);
        if (!extent.intersects(tileRect))
            continue;
        if (!country) {
            painter.setPen(QPen(palette.dotRing, 1.5 * scale));
            painter.setBrush(palette.dot);
            painter.drawEllipse(point, dotRadius, dotRadius);
        }
        // Text with a halo so it stays legible over the grid.
        QPainterPath path;
        // The baseline is the label rect's top plus the ascent. The path is first stroked with a
        // wide round halo pen, then filled with no pen, so the fill covers the inner half of the
        // stroke.
        path.addText(QPointF(labelRect.left(), labelRect.top() + metrics.ascent()), font, label);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette.halo, 3.0 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        // Country text uses lighter with factor 80 on Dark, which darkens it, and 160 on the other
        // styles.
        painter.setBrush(country ? palette.text.lighter(style == Style::Dark ? 80 : 160) : palette.text);
        painter.drawPath(path);
    }
    // Painting ends before the image is returned, so the painter no longer refers to it.
    painter.end();
    return image;
}

}  // namespace talvine::backend
