#pragma once

#include <QImage>
#include <QSize>

class QSvgRenderer;

namespace talvine {

// The artwork of `renderer` drawn antialiased over the whole of a transparent image of `pixels`
// (device pixels: the caller sets the ratio it is drawn at).
QImage svgImage(QSvgRenderer& renderer, QSize pixels);

}  // namespace talvine
