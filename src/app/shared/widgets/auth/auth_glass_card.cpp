/*
 * Paints a frosted card over an AuthBackdrop. paintEvent clips to a rounded rectangle, draws the
 * blurred patch of backdrop behind the card, then a translucent surface gradient, a gloss and a
 * top highlight line, and finally an unclipped border. blurredBackdrop finds the enclosing
 * backdrop, blurs a region wider than the card by a margin and crops the card out, reusing the
 * result until the card's position or size or the backdrop's version changes. The drop shadow
 * comes from a GlassShadowEffect whose colour is recomputed on each palette change.
 */
#include "shared/widgets/auth/auth_glass_card.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/auth/auth_backdrop.h"
#include "shared/widgets/glass/glass_shadow_effect.h"
#include "shared/widgets/paint/box_shadow.h"
#include "shared/widgets/paint/kit_color.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace talvine {

// The layout built with this becomes the card's own layout, and the shadow effect is owned by the
// card.
AuthGlassCard::AuthGlassCard(QWidget* parent, int padding, qreal radius)
    : QWidget(parent), m_radius(radius), m_layout(new QVBoxLayout(this)), m_shadow(new GlassShadowEffect(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(0);
    setGraphicsEffect(m_shadow);
    refreshShadow();
}

AuthGlassCard::AuthGlassCard(std::initializer_list<layout::Item> items, int padding) : AuthGlassCard(nullptr, padding)
{
    layout::append(m_layout, items);
}

void AuthGlassCard::refreshShadow()
{
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    const bool dark = s.brightness == Brightness::dark;
    const QColor shadow = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
    // One shadow, offset (0, 8), at alpha 0.14 on dark themes and 0.10 on light ones.
    m_shadow->setShadows({BoxShadow{withAlpha(shadow, dark ? 0.14 : 0.10), QPointF(0, 8), 22, 0}}, m_radius);
}

QImage AuthGlassCard::blurredBackdrop()
{
    // The search starts at the parent; without a backdrop above, nothing blurred is drawn behind
    // the card.
    AuthBackdrop* backdrop = AuthBackdrop::of(parentWidget());
    if (!backdrop)
        return {};
    const QImage& page = backdrop->backdropImage();
    // The card's rectangle in backdrop coordinates, which is also part of the cache key.
    const QRect inBackdrop(mapTo(backdrop, QPoint(0, 0)), size());
    if (!m_blurred.isNull() && inBackdrop == m_blurredRect && m_blurredVersion == backdrop->backdropVersion())
        return m_blurred;
    // Blur a larger piece so the edges take in what lies around the card, then cut the card out.
    const int margin = int(std::ceil(kBlurSigma * 3));
    const qreal dpr = page.devicePixelRatio();
    const QRect source = inBackdrop.adjusted(-margin, -margin, margin, margin);
    const QRect sourcePx(int(source.x() * dpr), int(source.y() * dpr), int(source.width() * dpr),
                         int(source.height() * dpr));
    QImage piece(sourcePx.size(), QImage::Format_ARGB32_Premultiplied);
    // Parts of the source beyond the page image stay transparent.
    piece.fill(Qt::transparent);
    {
        QPainter painter(&piece);
        painter.drawImage(QPoint(0, 0), page, sourcePx);
    }
    // The sigma is scaled to device pixels so the blur looks the same at any ratio.
    blurImage(piece, kBlurSigma * dpr);
    // Crops out the card: at ratio 2 from (96, 96), 600×800 pixels for a 300×400 card.
    m_blurred = piece.copy(int(margin * dpr), int(margin * dpr), int(width() * dpr), int(height() * dpr));
    m_blurred.setDevicePixelRatio(dpr);
    m_blurredRect = inBackdrop;
    m_blurredVersion = backdrop->backdropVersion();
    return m_blurred;
}

void AuthGlassCard::paintEvent(QPaintEvent*)
{
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    const bool dark = s.brightness == Brightness::dark;
    const QRectF box = rect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    // The background, gloss and highlight below all stay inside the rounded shape.
    painter.setClipPath(clip);

    // 1. What lies behind, blurred.
    const QImage behind = blurredBackdrop();
    if (!behind.isNull())
        painter.drawImage(QPointF(0, 0), behind);

    // 2. The decoration.
    const QColor highest = s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface;
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, withAlpha(s.surface, dark ? 0.78 : 0.82));
    fill.setColorAt(1, withAlpha(highest, dark ? 0.10 : 0.18));
    painter.fillPath(clip, fill);

    // 3. The gloss over the top part and the highlight line.
    QLinearGradient gloss(box.topLeft(), box.bottomLeft());
    gloss.setColorAt(0, withAlpha(QColor(Qt::white), dark ? 0.08 : 0.22));
    gloss.setColorAt(0.42, withAlpha(QColor(Qt::white), 0));
    gloss.setColorAt(1, withAlpha(QColor(Qt::white), 0));
    painter.fillPath(clip, gloss);
    // A one-pixel line along the top, inset 20 on each side and fading out at both ends.
    const QRectF line(box.left() + 20, box.top(), box.width() - 40, 1);
    QLinearGradient highlight(line.topLeft(), line.topRight());
    highlight.setColorAt(0, withAlpha(QColor(Qt::white), 0));
    highlight.setColorAt(0.5, withAlpha(QColor(Qt::white), dark ? 0.10 : 0.28));
    highlight.setColorAt(1, withAlpha(QColor(Qt::white), 0));
    painter.fillRect(line, highlight);

    // The border.
    painter.setClipping(false);
    const QColor outline = s.outline.isValid() ? s.outline : s.onBackground;
    QPainterPath border;
    border.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5, m_radius - 0.5);
    painter.setPen(QPen(withAlpha(outline, 0.18), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(border);
}

void AuthGlassCard::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The shadow colour depends on the theme, so it is rebuilt before the repaint.
        refreshShadow();
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace talvine
