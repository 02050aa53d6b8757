/*
 * Draws the map's location button as a rounded square whose colours follow the active flag and
 * whose face is an icon or, while busy, a spinner. An animation controller ticks only while busy,
 * and each of its value changes repaints the button.
 */
#include "features/dashboard/presentation/widgets/worker/map_control_button.h"

#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/paint/circular_spinner.h"

#include <QPainter>

namespace talvine {

MapControlButton::MapControlButton(const AppIcon& icon, const ThemedStyle<JobMapStyle>& style, QWidget* parent)
    : AppClickable(parent), m_icon(icon), m_style(style), m_ticker(new AnimationController(this))
{
    setObjectName(QStringLiteral("mapLocationButton"));
    setAccessibleName(QStringLiteral("My location"));
    const JobMapStyle& s = style.light;  // its sizes
    setInkRadius(int(s.controlRadius));
    setFixedSize(s.controlSize, s.controlSize);
    connect(m_ticker, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

void MapControlButton::setActive(bool active)
{
    m_active = active;
    update();
}

void MapControlButton::setBusy(bool busy)
{
    m_busy = busy;
    // A busy button takes no taps.
    setEnabled(!busy);
    // The ticker repeats for as long as the button is busy, so the spinner is repainted on every
    // tick.
    busy ? m_ticker->repeat() : m_ticker->stop();
    update();
}

void MapControlButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const JobMapStyle& s = m_style.of(this);
    const QColor fill = m_active ? s.accent : s.controlFill;
    const QColor border = m_active ? s.accent : s.controlBorder;
    const QColor icon = m_active ? s.activeControlIcon : s.controlIcon;
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The half-pixel inset puts the one-pixel border on pixel centres inside the widget, so no
    // edge of it is clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), s.controlRadius, s.controlRadius);
    if (m_busy) {
        // Centres the spinner; the width serves both axes because the size is a fixed square, e.g.
        // a 44 wide button and a 20 spinner give an inset of 12.
        const qreal inset = (width() - s.spinnerSize) / 2.0;
        CircularSpinner::paint(painter, QRectF(inset, inset, s.spinnerSize, s.spinnerSize), s.spinnerStroke, icon);
    } else {
        m_icon.paint(painter, QRectF(rect()), s.controlIconSize, icon);
    }
    // Drawn last so the press and hover feedback lies over the face.
    paintInteraction(painter);
}

}  // namespace talvine
