/*
 * A glass card that, once made tappable, relays the clicked() of its clickable base as tapped()
 * and paints the interaction overlay over the glass only while it is pressed, hovered or has
 * visible focus.
 */
#include "shared/widgets/glass/glass_card.h"

#include <QPainter>

namespace talvine {

GlassCard::GlassCard(GlassIntensity intensity, const QMargins& padding, QWidget* parent)
    : GlassSurface(intensity, 16, parent)
{
    setPadding(padding);
    setInkRadius(16);
    connect(this, &AppClickable::clicked, this, &GlassCard::tapped);
}

void GlassCard::setTappable(bool tappable)
{
    setClickable(tappable);
    if (tappable)
        setFocusPolicy(Qt::TabFocus);  // a click on a card leaves the focus where it was
}

void GlassCard::paintEvent(QPaintEvent* event)
{
    GlassSurface::paintEvent(event);
    if (!isTappable() || (!isPressed() && !isHovered() && !hasVisibleFocus()))
        return;
    QPainter painter(this);
    paintInteraction(painter);
}

}  // namespace talvine
