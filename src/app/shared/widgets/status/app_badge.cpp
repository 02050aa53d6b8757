/*
 * Paints a rounded pill with a label whose fill, border and text all come from one base colour.
 * The base colour is an explicit colour if set, otherwise the variant's colour from the theme.
 * Fill and border are that colour at low alpha, stronger in dark themes. Size and painting both
 * work at scale 1 and are then multiplied by m_scale, so the pill's padding, radius and text grow
 * together.
 */
#include "shared/widgets/status/app_badge.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace talvine {
namespace {

// The success variant uses this fixed colour rather than one from the colour scheme.
constexpr QRgb kSuccessGreen = 0xFF0E9F6E;
constexpr int kPaddingH = 10;
constexpr int kPaddingV = 6;
// The radius is capped at half the box height when painting, so a short pill still has round ends.
constexpr qreal kRadius = 14;

QFont badgeFont()
{
    return kitFont(11, 700, 0.1);
}

}  // namespace

AppBadge::AppBadge(const QString& label, AppBadgeVariant variant, QWidget* parent)
    : QWidget(parent), m_label(label), m_variant(variant)
{
    // A translucent background lets the parent show through outside the rounded corners.
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void AppBadge::setLabel(const QString& label)
{
    // An unchanged label skips relayout and repaint.
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void AppBadge::setVariant(AppBadgeVariant variant)
{
    m_variant = variant;
    update();
}

void AppBadge::setScale(qreal scale)
{
    // Non-positive scales are ignored, and an unchanged scale causes no relayout.
    if (scale <= 0 || scale == m_scale)
        return;
    m_scale = scale;
    updateGeometry();
    update();
}

void AppBadge::setColor(const std::optional<QColor>& color)
{
    m_color = color;
    update();
}

QColor AppBadge::variantColor() const
{
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    // Destructive falls out of the switch, so it and any value outside the enum get the error
    // colour.
    switch (m_variant) {
    case AppBadgeVariant::neutral:
        return AppTheme::secondaryTextColorOf(this);
    case AppBadgeVariant::secondary:
        return s.secondary;
    case AppBadgeVariant::primary:
        return s.primary;
    case AppBadgeVariant::success:
        return QColor::fromRgba(kSuccessGreen);
    case AppBadgeVariant::destructive:
        break;
    }
    return s.error;
}

QColor AppBadge::baseColor() const
{
    return m_color.value_or(variantColor());
}

QColor AppBadge::fillColor() const
{
    // In a dark theme the fill alpha is 0.18, and in a light one 0.10.
    return withAlpha(baseColor(), AppTheme::brightnessOf(this) == Brightness::dark ? 0.18 : 0.10);
}

QColor AppBadge::borderColor() const
{
    return withAlpha(baseColor(), AppTheme::brightnessOf(this) == Brightness::dark ? 0.34 : 0.24);
}

QSize AppBadge::sizeHint() const
{
    const QFontMetricsF metrics(badgeFont());
    // For example, an advance of 40.3 becomes 41, plus 20 padding, giving 61. At scale 1.5 that is
    // 91.5, rounded up to 92.
    const qreal width = std::ceil(metrics.horizontalAdvance(m_label)) + 2 * kPaddingH;
    const qreal height = std::ceil(metrics.height()) + 2 * kPaddingV;
    return {int(std::ceil(width * m_scale)), int(std::ceil(height * m_scale))};
}

void AppBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Painted at scale 1 in the unscaled box, so every part grows alike.
    painter.scale(m_scale, m_scale);
    // The area is the widget's size divided back to scale-1 units.
    const QRectF area(QPointF(0, 0), QSizeF(size()) / m_scale);
    // The half-pixel inset puts the 1-pixel border on pixel centres, fully inside the widget.
    const QRectF box = area.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(kRadius, box.height() / 2);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, fillColor());
    painter.setPen(QPen(borderColor(), 1));
    painter.drawPath(path);
    painter.setFont(badgeFont());
    painter.setPen(baseColor());
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, m_label);
}

void AppBadge::changeEvent(QEvent* event)
{
    // A palette change repaints, since the colours are re-read from the theme on each paint.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace talvine
