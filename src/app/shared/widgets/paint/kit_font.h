#pragma once

#include <QFont>

namespace talvine {

// The text font (Inter) at a pixel size and weight (100..900, as in CSS), with optional letter
// spacing in pixels.
QFont kitFont(qreal pixelSize, int weight = 400, qreal letterSpacing = 0);

}  // namespace talvine
