/*
 * Reveals a text character by character. The whole text is laid out and drawn each time, and the
 * characters past visibleCount are made transparent; that count comes from an
 * AnimationController's eased value, and each value change repaints the widget. restart() starts
 * every reveal. It either shows everything at once (animations disabled, or empty text) or runs
 * the controller from 0, right away or after delayMs. Size is measured on the whole text, so the
 * widget keeps its size while the text appears.
 */
#include "shared/widgets/animation/typewriter_text.h"

#include "clock/clock.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/animation_settings.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/paint/app_text.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace talvine {
namespace {

constexpr int kMsPerChar = 38;
constexpr int kMinimumMs = 900;

qreal layoutText(QTextLayout& layout, qreal width, qreal lineHeight)
{
    return AppText::layoutLines(layout, width, Qt::AlignHCenter, lineHeight);
}

}  // namespace

TypewriterText::TypewriterText(const QString& text, const QFont& font, const QColor& color, int delayMs,
                               QWidget* parent)
    : QWidget(parent), m_font(font), m_color(color), m_delayMs(delayMs), m_controller(new AnimationController(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(m_controller, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    m_text = text;
    restart();
}

int TypewriterText::durationForText(const QString& text)
{
    // For example, 10 characters give 380 ms, below the floor, so 900 ms. 40 characters give 1520
    // ms.
    return std::max(kMinimumMs, int(text.size()) * kMsPerChar);
}

int TypewriterText::durationMs() const
{
    return durationForText(m_text);
}

void TypewriterText::setTextAndDelay(const QString& text, int delayMs)
{
    // The same text and delay return early, so a repeated call does not start the reveal over.
    if (text == m_text && delayMs == m_delayMs)
        return;
    m_text = text;
    m_delayMs = delayMs;
    restart();
    updateGeometry();
}

void TypewriterText::restart()
{
    // The timer of an earlier delayed start is cleared before the controller stops, so the new run
    // starts from nothing pending.
    m_delay.reset();
    m_controller->stop();
    // The setting is read again on every restart, so a change takes effect at the next text or
    // delay change.
    m_animated = !AnimationSettings::animationsDisabled();
    setAccessibleName(m_text);
    if (!m_animated || m_text.isEmpty()) {
        // At 1.0, with m_animated false, visibleCount gives the full length; an empty text gives 0
        // either way.
        m_controller->setValue(1.0);
        update();
        return;
    }
    m_controller->setDuration(durationMs());
    m_controller->setValue(0.0);
    if (m_delayMs <= 0) {
        m_controller->forward();
    } else {
        m_delay = Clock::instance().callAfter(m_delayMs, [this] { m_controller->forward(); });
    }
    update();
}

int TypewriterText::visibleCount() const
{
    if (!m_animated)
        return int(m_text.size());
    const qreal v = m_controller->curvedValue(MotionCurves::easeOut());
    // For example, an eased value of 0.55 on 10 characters floors to 5 visible characters. The
    // clamp keeps the count within 0 and the length.
    return std::clamp(int(std::floor(v * m_text.size())), 0, int(m_text.size()));
}

QString TypewriterText::visibleText() const
{
    return m_text.left(visibleCount());
}

void TypewriterText::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void TypewriterText::setFont(const QFont& font)
{
    m_font = font;
    updateGeometry();
    update();
}

void TypewriterText::setLineHeight(qreal factor)
{
    m_lineHeight = factor;
    updateGeometry();
}

int TypewriterText::heightForWidth(int width) const
{
    // Measured on the whole text, so the widget keeps its size while the text types in.
    QTextLayout layout(m_text.isEmpty() ? QStringLiteral(" ") : m_text, m_font);
    // An empty text is measured as one space, so the widget still reserves the height of one line.
    return int(std::ceil(layoutText(layout, width, m_lineHeight)));
}

QSize TypewriterText::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // Wide text is capped at 360 px. The 2 extra pixels keep a single-line text from wrapping at
    // its own width.
    const int width = std::min(metrics.horizontalAdvance(m_text) + 2, 360);
    return {width, heightForWidth(width)};
}

QSize TypewriterText::minimumSizeHint() const
{
    // No minimum width; the height comes from the current width, at least 1, to avoid a zero-width
    // layout.
    return {0, heightForWidth(std::max(width(), 1))};
}

void TypewriterText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_color);
    // Lay out the whole text and draw only the visible characters, so lines do not jump.
    QTextLayout layout(m_text, m_font);
    const qreal h = layoutText(layout, width(), m_lineHeight);
    const int count = visibleCount();
    QList<QTextLayout::FormatRange> formats;
    // A transparent range hides the rest of the text only while part of it is still hidden.
    if (count < m_text.size()) {
        QTextLayout::FormatRange hidden;
        hidden.start = count;
        hidden.length = int(m_text.size()) - count;
        hidden.format.setForeground(Qt::transparent);
        formats.append(hidden);
    }
    // The text block is centred vertically in the widget, with an offset of (height - h) / 2.
    layout.draw(&painter, QPointF(0, (height() - h) / 2), formats);
}

}  // namespace talvine
