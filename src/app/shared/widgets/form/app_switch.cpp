/*
 * Paints an on/off switch and turns taps and key presses into requests for the other value; the
 * shown value changes only through setValue. An AnimationController holds the position from 0 to
 * 1, animates it on setValue, and repaints on each step. Painting eases that position with the
 * standard curve and uses it to place and size the thumb. A left press sets the pressed state,
 * which enlarges the thumb and, on an unselected switch, adds an overlay. A release inside the
 * widget emits changeRequested with the opposite value.
 */
#include "shared/widgets/form/app_switch.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/paint/kit_color.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

constexpr int kToggleMs = 200;
constexpr qreal kOutlineWidth = 2;
constexpr qreal kThumbOff = 16;
constexpr qreal kThumbOn = 24;
// The pressed thumb is larger than both resting sizes, and this size replaces the animated one
// while the press lasts.
constexpr qreal kThumbPressed = 28;
// Radius 20 makes the overlay 40 across, which equals the track height 32 plus twice kMargin 4, so
// it just fits the widget's size hint.
constexpr qreal kOverlayRadius = 20;

}  // namespace

AppSwitch::AppSwitch(bool value, QWidget* parent)
    : QWidget(parent), m_value(value), m_position(new AnimationController(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_position->setDuration(kToggleMs);
    // The start value is set without animation, so a switch created on appears on at once.
    m_position->setValue(value ? 1.0 : 0.0);
    connect(m_position, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    setAccessibleName(QStringLiteral("Switch"));
}

void AppSwitch::setValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    m_position->animateTo(value ? 1.0 : 0.0);
    update();
}

AppSwitch::Colors AppSwitch::colorsFor(const QWidget* context, bool disabled, bool selected, bool pressed)
{
    const AppColorScheme& s = AppTheme::of(context).colorScheme;
    Colors c;
    if (disabled) {
        c.thumb = withAlpha(s.onSurface, 0.34);
        c.track = withAlpha(s.onSurface, 0.12);
        c.trackOutline = withAlpha(s.outline, 0.18);
    } else if (selected) {
        c.thumb = s.onPrimary;
        c.track = s.primary;
        c.trackOutline = withAlpha(s.primary, 0.32);
    } else {
        c.thumb = s.surface;
        // Falls back to the surface colour when the scheme has no valid container colour.
        c.track = s.surfaceContainerHighest.isValid() ? s.surfaceContainerHighest : s.surface;
        c.trackOutline = withAlpha(s.outline, 0.44);
        if (pressed)
            c.pressOverlay = withAlpha(s.primary, 0.10);
    }
    return c;
}

QRectF AppSwitch::trackRect() const
{
    return QRectF((width() - kTrackWidth) / 2.0, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
}

void AppSwitch::paintEvent(QPaintEvent*)
{
    const bool disabled = !isEnabled();
    // A disabled switch is never painted as pressed, even if m_pressed is still set.
    const Colors colors = colorsFor(this, disabled, m_value, m_pressed && !disabled);
    const QRectF track = trackRect();
    const qreal t = MotionCurves::standard().valueForProgress(m_position->value());
    // The thumb grows with the eased position from 16 to 24; at t = 0.5 it is 20 across.
    const qreal diameter = m_pressed && !disabled ? kThumbPressed : kThumbOff + (kThumbOn - kThumbOff) * t;
    // The thumb centre travels between points half the track height in from each end. In a 60 by
    // 40 widget the track spans 4 to 56, so the centre moves from 20 to 40.
    const qreal startX = track.left() + track.height() / 2;
    const qreal endX = track.right() - track.height() / 2;
    const QPointF centre(startX + (endX - startX) * t, track.center().y());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath trackPath;
    // The path is inset by half the outline width so the 2 px stroke stays inside the track
    // rectangle.
    const QRectF inner = track.adjusted(kOutlineWidth / 2, kOutlineWidth / 2, -kOutlineWidth / 2, -kOutlineWidth / 2);
    trackPath.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.fillPath(trackPath, colors.track);
    painter.setPen(QPen(colors.trackOutline, kOutlineWidth));
    painter.drawPath(trackPath);
    if (colors.pressOverlay.isValid()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.pressOverlay);
        painter.drawEllipse(centre, kOverlayRadius, kOverlayRadius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.thumb);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
    if (hasFocus() && !disabled) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(AppTheme::of(this).colorScheme.primary, 0.55), 2));
        // The focus ring sits 2 px outside the track, with its radius widened to match.
        painter.drawRoundedRect(track.adjusted(-2, -2, 2, 2), track.height() / 2 + 2, track.height() / 2 + 2);
    }
}

void AppSwitch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        m_pressed = true;
        update();
    }
    event->accept();
}

void AppSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a matching press on this switch, such as one that began while it was
    // disabled, is consumed and changes nothing.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->accept();
        return;
    }
    m_pressed = false;
    update();
    // Dragging off the widget before releasing cancels the request.
    if (isEnabled() && rect().contains(event->position().toPoint()))
        emit changeRequested(!m_value);
    event->accept();
}

void AppSwitch::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && isEnabled()) {
        emit changeRequested(!m_value);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppSwitch::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Enabling or disabling ends any press in progress, so a switch cannot stay drawn pressed.
        m_pressed = false;
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace talvine
