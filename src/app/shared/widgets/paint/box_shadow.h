#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QImage;
class QPainter;

namespace talvine {

// One soft shadow of a rounded box, as in CSS box-shadow: colour, offset, blur radius, spread.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
    qreal spread = 0;
};

// Paints the shadow of `box` (corner radius `radius`). Shadow images are cached by size, radius,
// blur and colour, so repainting a card costs one image draw.
void paintBoxShadow(QPainter& painter, const QRectF& box, qreal radius, const BoxShadow& shadow);

// How far a shadow reaches beyond its box on each side.
qreal boxShadowExtent(const BoxShadow& shadow);

// Gaussian blur of an ARGB32 premultiplied image in place (three box passes).
void blurImage(QImage& image, qreal sigma);

// The same blur, pixel for pixel, for an image whose middle columns or rows repeat (a box's
// shadow): the repeats are blurred once. Any image may be given; one without long repeats costs
// a comparison pass more than blurImage.
void blurRepeatingImage(QImage& image, qreal sigma);

}  // namespace talvine
