#pragma once

// The glass look of the application's cards, panels and sheets: a translucent gradient of the
// surface colour, a thin outline border and a soft double shadow, in three strengths.
//
//   auto* panel = new GlassSurface(GlassIntensity::medium, /*radius=*/20);
//   panel->setContentWidget(content);             // or panel->contentLayout()->addWidget(...)
//   panel->setPadding(QMargins(16, 14, 16, 14));
//   panel->setTint(accent);                        // replaces the surface colour of the fill
// For a box painted by other code:
//   GlassDecoration d = GlassSurface::decoration(scheme.outline, 16, GlassIntensity::strong,
//                                                shadowColour, scheme.surface, std::nullopt);
//   d.paintShadows(painter, box); d.paint(painter, box);

#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/glass/glass_decoration.h"
#include "shared/widgets/glass/glass_intensity.h"

#include <QMargins>

#include <optional>

class QVBoxLayout;

namespace talvine {

class GlassShadowEffect;

// A surface is not clickable unless made so (GlassCard::setTappable).
class GlassSurface : public AppClickable {
    Q_OBJECT
public:
    explicit GlassSurface(GlassIntensity intensity = GlassIntensity::medium, qreal borderRadius = 16,
                          QWidget* parent = nullptr);

    static GlassDecoration decoration(const QColor& borderColor, qreal borderRadius, GlassIntensity intensity,
                                      const QColor& shadowColor, const QColor& surfaceColor,
                                      const std::optional<QColor>& tint);

    void setIntensity(GlassIntensity intensity);
    GlassIntensity intensity() const { return m_intensity; }
    void setBorderRadius(qreal radius);
    qreal borderRadius() const { return m_radius; }
    void setTint(const std::optional<QColor>& tint);
    // A tint computed from the widget whenever the theme changes.
    void setTintFunction(std::function<QColor(const QWidget*)> function);
    std::optional<QColor> tint() const;
    void setPadding(const QMargins& padding);

    // The layout that holds the child (with the padding as margins).
    QVBoxLayout* contentLayout() const { return m_layout; }
    void setContentWidget(QWidget* child);

    // The decoration for the current theme.
    GlassDecoration currentDecoration() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshShadows();

    GlassIntensity m_intensity;
    qreal m_radius;
    std::optional<QColor> m_tint;
    std::function<QColor(const QWidget*)> m_tintFunction;
    QVBoxLayout* m_layout;
    GlassShadowEffect* m_shadowEffect;
};

}  // namespace talvine
