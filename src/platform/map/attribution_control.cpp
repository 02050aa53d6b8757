/*
 * Draws the map's attribution as a round button that toggles a rounded panel of source lines,
 * fading between collapsed and open over fadeMs. setExpanded records the current openness and the
 * start time and subscribes to per-frame callbacks from the app clock; onTick repaints until the
 * fade time has passed, then drops the subscription and resizes. openness() derives the blend from
 * the clock on every call, so painting follows the clock rather than stored progress. sizeHint
 * keeps the full panel size while fading, so after a collapse the widget shrinks to the button
 * only once the fade ends.
 */
#include "map/attribution_control.h"

#include "clock/clock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace talvine::map {

AttributionControl::AttributionControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void AttributionControl::setOptions(const AttributionOptions& options)
{
    m_options = options;
    // New options cancel any running fade and jump straight to the initial state.
    m_expanded = options.initiallyExpanded;
    m_fading = false;
    m_frames.reset();
    updateGeometry();
    if (parentWidget())
        place(parentWidget()->size());
    update();
}

double AttributionControl::openness() const
{
    const double target = m_expanded ? 1.0 : 0.0;
    if (!m_fading || m_options.fadeMs <= 0)
        return target;
    // Fraction of the fade elapsed, clamped to 0..1: with fadeMs 200, 50 ms after the start of a
    // fade from 0 to open, t is 0.25 and openness 0.25.
    const double t = std::clamp(double(Clock::instance().now() - m_fadeStart) / m_options.fadeMs, 0.0, 1.0);
    return m_fadeFrom + (target - m_fadeFrom) * t;
}

void AttributionControl::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    // Starting from the current blend lets a click mid-fade reverse smoothly instead of jumping:
    // collapsing at openness 0.6 fades from 0.6 down to 0.
    m_fadeFrom = openness();
    m_expanded = expanded;
    // Subscribe only when no fade is running; a reversal mid-fade keeps the existing per-frame
    // callback and just restarts the time.
    if (!m_fading)
        m_frames = Clock::instance().everyFrame([this](qint64) { onTick(); });
    m_fadeStart = Clock::instance().now();
    m_fading = true;
    updateGeometry();
    if (parentWidget())
        place(parentWidget()->size());
    update();
    emit expandedChanged(expanded);
}

void AttributionControl::onTick()
{
    if (!m_fading)
        return;
    // Once fadeMs has passed the fade ends: the frame callback is dropped and geometry recomputed,
    // which shrinks the widget to the button after a collapse.
    if (Clock::instance().now() - m_fadeStart >= m_options.fadeMs) {
        m_fading = false;
        m_frames.reset();
        updateGeometry();
        if (parentWidget())
            place(parentWidget()->size());
    }
    update();
}

QFont AttributionControl::textFont() const
{
    QFont f = font();
    f.setPointSizeF(m_options.textSize);
    return f;
}

QSize AttributionControl::sizeHint() const
{
    const int button = m_options.collapsedHeight;
    if (!m_expanded && !m_fading)
        return QSize(button, button);
    const QFontMetrics fm(textFont());
    int width = 0;
    for (const QString& s : m_options.sources)
        width = std::max(width, fm.horizontalAdvance(s));
    const int lines = int(m_options.sources.size());
    // At least the button's height, with 12 pixels of vertical padding around the lines.
    const int height = std::max(button, lines * fm.height() + 12);
    // Button, 8-pixel gap, widest line and 12-pixel right margin: a 24-pixel button and a
    // 150-pixel line give 194.
    return QSize(button + 8 + width + 12, height);
}

void AttributionControl::place(const QSize& parentSize, int margin)
{
    const QSize s = sizeHint();
    int x = margin;
    // Bottom-left by default; the right and top alignment flags each override one axis.
    int y = parentSize.height() - s.height() - margin;
    if (m_options.alignment & Qt::AlignRight)
        x = parentSize.width() - s.width() - margin;
    if (m_options.alignment & Qt::AlignTop)
        y = margin;
    setGeometry(QRect(QPoint(x, y), s));
}

void AttributionControl::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps the click on this widget rather than passing it to the parent map.
    event->accept();
}

void AttributionControl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    setExpanded(!m_expanded);
}

void AttributionControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int button = m_options.collapsedHeight;
    const double open = openness();
    if (open > 0) {
        p.setOpacity(open);
        QPainterPath panel;
        panel.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(panel, m_options.panelColor);
        p.setFont(textFont());
        p.setPen(m_options.textColor);
        const QFontMetrics fm(textFont());
        // Centres the block of lines vertically; y is the baseline of the first line.
        int y = (height() - int(m_options.sources.size()) * fm.height()) / 2 + fm.ascent();
        for (const QString& s : m_options.sources) {
            p.drawText(button + 8, y, s);
            y += fm.height();
        }
        // Reset so the button below is drawn fully opaque whatever the fade.
        p.setOpacity(1);
    }
    // The round button at the bottom-left of the control.
    const QRectF b(0, height() - button, button, button);
    p.setPen(Qt::NoPen);
    p.setBrush(m_options.panelColor);
    p.drawEllipse(b.adjusted(1, 1, -1, -1));
    QFont f = textFont();
    f.setBold(true);
    p.setFont(f);
    p.setPen(m_options.textColor);
    // The glyph follows the target state, so it switches at the start of a fade, not at its end.
    p.drawText(b, Qt::AlignCenter, m_expanded ? QStringLiteral("×") : QStringLiteral("i"));
}

}  // namespace talvine::map
