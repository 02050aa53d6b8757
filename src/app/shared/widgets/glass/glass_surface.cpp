/*
 * The surface paints its fill and border itself and hands its two shadows to a GlassShadowEffect,
 * since they reach beyond the widget. Both come from one GlassDecoration rebuilt from the current
 * theme, intensity, radius and tint. Intensity, radius and palette changes refresh the effect's
 * shadows; tint changes only repaint, because the tint feeds the fill and not the shadows. Content
 * sits in a zero-spacing vertical layout whose margins are the padding.
 */
#include "shared/widgets/glass/glass_surface.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/glass/glass_shadow_effect.h"
#include "shared/widgets/paint/kit_color.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace talvine {

GlassSurface::GlassSurface(GlassIntensity intensity, qreal borderRadius, QWidget* parent)
    : AppClickable(parent),
      m_intensity(intensity),
      m_radius(borderRadius),
      m_layout(new QVBoxLayout(this)),
      m_shadowEffect(new GlassShadowEffect(this))
{
    // Not clickable until a subclass turns it on, as GlassCard::setTappable does.
    setClickable(false);
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setGraphicsEffect(m_shadowEffect);
    refreshShadows();
}

GlassDecoration GlassSurface::decoration(const QColor& borderColor, qreal borderRadius, GlassIntensity intensity,
                                         const QColor& shadowColor, const QColor& surfaceColor,
                                         const std::optional<QColor>& tint)
{
    const GlassOpacities o = glassOpacities(intensity);
    const QColor base = tint.value_or(surfaceColor);
    GlassDecoration d;
    // The fill runs from 0.08 above to 0.05 below the fill opacity: medium's 0.84 gives 0.92 to
    // 0.79.
    d.gradientStart = withAlpha(base, o.fill + 0.08);
    d.gradientEnd = withAlpha(base, o.fill - 0.05);
    d.border = withAlpha(borderColor, o.border);
    d.borderWidth = 1;
    d.radius = borderRadius;
    // A wide shadow 8 pixels down, and a tight one at 30% of the opacity: medium's 0.11 gives
    // 0.033.
    d.shadows[0] = BoxShadow{withAlpha(shadowColor, o.shadow), QPointF(0, 8), 24, -4};
    d.shadows[1] = BoxShadow{withAlpha(shadowColor, o.shadow * 0.3), QPointF(0, 2), 4, 0};
    return d;
}

GlassDecoration GlassSurface::currentDecoration() const
{
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    // An invalid shadow colour in the scheme falls back to black.
    const QColor shadow = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
    return decoration(s.outline, m_radius, m_intensity, shadow, s.surface, tint());
}

std::optional<QColor> GlassSurface::tint() const
{
    // A tint function, when set, takes precedence over the fixed tint; setTint clears it.
    if (m_tintFunction)
        return m_tintFunction(this);
    return m_tint;
}

void GlassSurface::setIntensity(GlassIntensity intensity)
{
    m_intensity = intensity;
    refreshShadows();
    update();
}

void GlassSurface::setBorderRadius(qreal radius)
{
    m_radius = radius;
    refreshShadows();
    update();
}

void GlassSurface::setTint(const std::optional<QColor>& tint)
{
    m_tintFunction = nullptr;
    m_tint = tint;
    update();
}

void GlassSurface::setTintFunction(std::function<QColor(const QWidget*)> function)
{
    m_tintFunction = std::move(function);
    update();
}

void GlassSurface::setPadding(const QMargins& padding)
{
    m_layout->setContentsMargins(padding);
}

void GlassSurface::setContentWidget(QWidget* child)
{
    m_layout->addWidget(child);
}

void GlassSurface::refreshShadows()
{
    const GlassDecoration d = currentDecoration();
    m_shadowEffect->setShadows({d.shadows[0], d.shadows[1]}, d.radius);
}

void GlassSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    currentDecoration().paint(painter, QRectF(rect()));
}

void GlassSurface::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        refreshShadows();
        update();
    }
    AppClickable::changeEvent(event);
}

}  // namespace talvine
