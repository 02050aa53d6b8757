/*
 * Draws an SVG renderer's artwork, stretched to fill a new premultiplied ARGB image of the given
 * pixel size.
 */
#include "shared/widgets/paint/svg_image.h"

#include <QPainter>
#include <QSvgRenderer>

namespace talvine {

QImage svgImage(QSvgRenderer& renderer, QSize pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are undefined, so they are cleared to let uncovered areas stay
    // see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

}  // namespace talvine
