#pragma once

// The pictures the job map draws its markers with: the job pin (a round head with the job icon,
// a count badge for more than one job and the tail whose tip is the place) and the cluster
// bubble with its number of places. Each look (brightness, selection, count, pixel ratio) is
// painted once and kept for the life of the process; looks are few and small.
//
//   marker.size = jobmap::kPinSize;
//   const QPixmap& picture = jobmap::jobPinPicture(dark, selected, count, dpr);
//   painter.drawPixmap(rect.topLeft() - QPointF(jobmap::kPinMargin, jobmap::kPinMargin), picture);

#include <QPixmap>
#include <QSizeF>

namespace talvine::jobmap {

// The pin's box; its bottom middle is the place.
inline const QSizeF kPinSize{46, 58};
inline const QSizeF kClusterSize{48, 48};
// Room around a pin's picture for the glow of the selected pin: the picture is the pin's box
// grown by this on every side.
constexpr int kPinMargin = 14;

const QPixmap& jobPinPicture(bool dark, bool selected, int count, qreal dpr);
const QPixmap& clusterBadgePicture(bool dark, int count, qreal dpr);

}  // namespace talvine::jobmap
