/*
 * Paints the job map's marker pictures and caches them. Both pictures take their colours from the
 * map style for the given brightness, and the selected pin uses its own accent. Each public getter
 * builds a text key from every input that changes the look, and paints only on a miss. The static
 * hash keeps each picture for the life of the process, so the returned reference stays valid.
 */
#include "features/dashboard/presentation/widgets/worker/job_map_marker.h"

#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/box_shadow.h"
#include "shared/widgets/paint/kit_color.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace talvine::jobmap {

namespace {

struct PinColors {
    QColor body;
    QColor stroke;
    QColor accent;
};

const JobMapStyle& mapStyleOf(bool dark)
{
    return jobMapStyle().of(dark ? Brightness::dark : Brightness::light);
}

// The body and stroke do not depend on selection; only the accent switches.
PinColors pinColors(bool dark, bool selected)
{
    const JobMapStyle& s = mapStyleOf(dark);
    return {s.pinBody, s.pinStroke, selected ? s.selectedAccent : s.accent};
}

// The pin's tail (_PinTailPainter): a drop shape narrowing to its tip at the bottom middle.
void paintPinTail(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& stroke)
{
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath path;
    // The path is built at the origin, starting from the tip and curving up each side (controls on
    // the side edges at 56% of the height) to top corners inset by 1.5. It is then moved onto the
    // box.
    path.moveTo(w / 2, h);
    path.quadTo(QPointF(0, 0.56 * h), QPointF(1.5, 0));
    path.lineTo(w - 1.5, 0);
    path.quadTo(QPointF(w, 0.56 * h), QPointF(w / 2, h));
    path.closeSubpath();
    path.translate(box.topLeft());
    painter.fillPath(path, fill);
    painter.strokePath(path, QPen(stroke, 1.4));
}

QPixmap newPicture(const QSizeF& size, qreal dpr)
{
    QPixmap pixmap((size * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The job pin (_JobMapMarker) in a 46 by 58 box, drawn kPinMargin inside the picture: the round
// head with the job icon, the count badge for more than one job and the tail whose tip is the
// box's bottom middle.
QPixmap paintJobPin(bool dark, bool selected, int count, qreal dpr)
{
    const PinColors colors = pinColors(dark, selected);
    // The picture is the pin box grown by the margin on every side: 46 + 28 by 58 + 28, so 74 by
    // 86 logical pixels, times dpr in device pixels. The painter is shifted so drawing uses
    // pin-box coordinates.
    QPixmap pixmap = newPicture(kPinSize + QSizeF(2 * kPinMargin, 2 * kPinMargin), dpr);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kPinMargin, kPinMargin);

    const qreal head = selected ? 40 : 38;
    // The tail is 12 by 16 at the bottom middle: x = 23 - 6 = 17, y = 58 - 16 = 42.
    const QRectF tail(kPinSize.width() / 2 - 6, kPinSize.height() - 16, 12, 16);
    // The tail reaches 2 into the head.
    const QRectF headBox(kPinSize.width() / 2 - head / 2, tail.top() + 2 - head, head, head);
    if (selected)
        paintBoxShadow(painter, headBox, head / 2, BoxShadow{withAlpha(colors.accent, 0.24), QPointF(), 12, 1});
    const qreal border = selected ? 2.0 : 1.4;
    painter.setPen(QPen(selected ? colors.accent : colors.stroke, border));
    painter.setBrush(colors.body);
    // Shrinking by half the pen width keeps the centred outline inside the head box.
    painter.drawEllipse(headBox.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    const qreal disc = selected ? 25 : 24;
    const QRectF discBox(headBox.center() - QPointF(disc / 2, disc / 2), QSizeF(disc, disc));
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(colors.accent, dark ? 0.22 : 0.12));
    painter.drawEllipse(discBox);
    AppIcon::material(QStringLiteral("schedule")).paint(painter, discBox, 13, colors.accent);

    if (count > 1) {
        const QFont font = mapStyleOf(dark).pinCount.font();
        const QFontMetricsF metrics(font);
        const QString label = QString::number(count);
        const QSizeF badge(metrics.horizontalAdvance(label) + 10, metrics.height() + 4);
        // The badge hangs over the head's top right, with its right edge 3 past the head and its
        // top 4 above it.
        const QRectF badgeBox(QPointF(headBox.right() + 3 - badge.width(), headBox.top() - 4), badge);
        painter.setBrush(colors.accent);
        painter.drawRoundedRect(badgeBox, badge.height() / 2, badge.height() / 2);
        painter.setFont(font);
        painter.setPen(mapStyleOf(dark).countText);
        painter.drawText(badgeBox, Qt::AlignCenter, label);
    }
    // Painted last, so the tail covers the head's outline where the two overlap.
    paintPinTail(painter, tail, colors.body, colors.stroke);
    return pixmap;
}

// The cluster bubble (_MarkerClusterBadge): a pin-coloured disc holding a blue one with the
// number of places.
QPixmap paintClusterBadge(bool dark, int count, qreal dpr)
{
    const JobMapStyle& s = mapStyleOf(dark);
    const PinColors colors = pinColors(dark, false);
    QPixmap pixmap = newPicture(kClusterSize, dpr);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(), kClusterSize);
    painter.setPen(QPen(colors.stroke, 1.4));
    painter.setBrush(colors.body);
    painter.drawEllipse(box.adjusted(0.7, 0.7, -0.7, -0.7));
    // A 34 by 34 disc at the centre of the 48 by 48 bubble.
    const QRectF inner(box.center() - QPointF(17, 17), QSizeF(34, 34));
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.accent);
    painter.drawEllipse(inner);
    painter.setFont(s.clusterCount.font());
    painter.setPen(s.countText);
    painter.drawText(inner, Qt::AlignCenter, QString::number(count));
    return pixmap;
}

}  // namespace

const QPixmap& jobPinPicture(bool dark, bool selected, int count, qreal dpr)
{
    static QHash<QString, QPixmap> pictures;
    // Example: a dark, unselected pin for 3 jobs at ratio 2 is keyed "1:0:3:2"; each distinct
    // count gets its own picture.
    const QString key = QStringLiteral("%1:%2:%3:%4").arg(int(dark)).arg(int(selected)).arg(count).arg(dpr);
    auto it = pictures.find(key);
    if (it == pictures.end())
        it = pictures.insert(key, paintJobPin(dark, selected, count, dpr));
    return *it;
}

const QPixmap& clusterBadgePicture(bool dark, int count, qreal dpr)
{
    static QHash<QString, QPixmap> pictures;
    const QString key = QStringLiteral("%1:%2:%3").arg(int(dark)).arg(count).arg(dpr);
    auto it = pictures.find(key);
    if (it == pictures.end())
        it = pictures.insert(key, paintClusterBadge(dark, count, dpr));
    return *it;
}

}  // namespace talvine::jobmap
