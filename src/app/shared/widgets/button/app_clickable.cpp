/*
 * Turns pointer, keyboard and focus events into hover, press and keyboard-focus flags, paints them
 * as ink and a focus ring, and routes every activation through click(). An accessible wrapper
 * reads the same flags for assistive technology. The press scale is an AnimationController driving
 * a MotionEffect that moves forward on press and back on release. reacts() (clickable and enabled)
 * gates activation, ink and the pointing-hand cursor.
 */
#include "shared/widgets/button/app_clickable.h"

#include "core/logging/log_categories.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/animation/motion_effect.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/widget_effect_source.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

// What assistive technology reads of a clickable surface: its role, name (the accessible name),
// state (focus, disabled, pressed, checked, hovered) and the press action.
class AppClickableAccessible : public QAccessibleWidget {
public:
    // The role is passed at construction, but role() is overridden so later setAccessibleRole or
    // setClickable changes show up.
    explicit AppClickableAccessible(AppClickable* widget) : QAccessibleWidget(widget, widget->accessibleRole()) {}

    AppClickable* clickable() const { return static_cast<AppClickable*>(widget()); }

    QAccessible::Role role() const override { return clickable()->accessibleRole(); }

    QAccessible::State state() const override
    {
        // Starts from the widget's own state (focus, disabled and so on) and overlays the tracked
        // flags; checked is reported only for a checkable surface.
        QAccessible::State s = QAccessibleWidget::state();
        const AppClickable* c = clickable();
        s.pressed = c->isPressed();
        s.hotTracked = c->isHovered();
        s.checkable = c->isCheckable();
        s.checked = c->isCheckable() && c->isChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // The press action is offered only while the surface is clickable and enabled.
        if (clickable()->isClickable() && clickable()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override
    {
        // click() checks again whether the surface reacts, so a press from assistive technology on
        // a disabled surface does nothing.
        if (actionName == pressAction())
            clickable()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

// Qt asks the factory with each class name up the inheritance chain, so subclasses reach the
// AppClickable name too; returning nullptr lets the default interface be used.
QAccessibleInterface* clickableAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("talvine::AppClickable") && object && object->isWidgetType())
        return new AppClickableAccessible(static_cast<AppClickable*>(object));
    return nullptr;
}

// Enter is the keypad key and Return the main one; both count, as does Space.
bool isActivationKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

}  // namespace

// The ring is inset 1 px so the 2 px pen, centred on the path, stays inside the box. The radius
// shrinks by the same 1 px: 19 gives 18, and 0 stays 0 through the max.
void paintFocusRing(QPainter& painter, const QWidget* context, const QRectF& box, qreal radius)
{
    QPainterPath ring;
    const qreal r = std::max<qreal>(0, radius - 1);
    ring.addRoundedRect(box.adjusted(1, 1, -1, -1), r, r);
    // save/restore keeps the caller's pen, brush and hints for whatever it paints next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withAlpha(AppTheme::of(context).colorScheme.primary, 0.55), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ring);
    painter.restore();
}

bool isKeyboardFocusReason(Qt::FocusReason reason)
{
    // Mouse, window activation and other reasons return false, so those focus changes show no
    // ring.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

AppClickable::AppClickable(QWidget* parent) : QWidget(parent)
{
    // A function-local static, so the factory is installed once per process, on the first
    // construction.
    static const bool installed = [] {
        QAccessible::installFactory(clickableAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // Sets the pointing-hand cursor, since a new surface is clickable and enabled.
    refreshCursor();
}

AppClickable::~AppClickable() = default;

void AppClickable::setClickable(bool clickable)
{
    if (m_clickable == clickable)
        return;
    m_clickable = clickable;
    setAttribute(Qt::WA_Hover, clickable);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    // Clears a press that is under way, so its ink and press scale go back and a later release
    // does not click.
    if (!clickable)
        setPressed(false);
    refreshCursor();
    update();
}

bool AppClickable::hasVisibleFocus() const
{
    // m_keyboardFocus only records how focus last arrived; hasFocus() confirms the widget still
    // holds it.
    return m_keyboardFocus && hasFocus();
}

void AppClickable::setInkRadius(qreal radius)
{
    m_inkRadius = radius;
    update();
}

void AppClickable::setPressScale(bool enabled)
{
    if (!enabled) {
        if (m_scaleEffect) {
            // Dropping the effect and the pointer first means the controller's valueChanged lambda
            // has nothing to drive. Deleting the controller then also removes that connection.
            setGraphicsEffect(nullptr);  // deletes the effect
            m_scaleEffect = nullptr;
            forgetNestedEffectPixmaps(this);
            delete m_scale;
            m_scale = nullptr;
        }
        return;
    }
    // Enabling twice keeps the existing effect and controller.
    if (m_scaleEffect)
        return;
    // A widget holds only one graphics effect, so an existing one is kept and the scale is not
    // installed.
    if (graphicsEffect()) {
        qCWarning(lcUi) << "The press scale needs the graphics effect of" << metaObject()->className()
                        << "; put it into a PressScale instead";
        return;
    }
    m_scale = new AnimationController(this);
    m_scale->setDuration(MotionCurves::kPressMs);
    m_scale->setReverseDuration(MotionCurves::kReleaseMs);
    m_scaleEffect = new MotionEffect(this);
    setGraphicsEffect(m_scaleEffect);
    // Each animation step sets the effect's scale from currentScale().
    connect(m_scale, &AnimationController::valueChanged, this,
            [this] { m_scaleEffect->setMotion(1.0, 0.0, currentScale()); });
}

qreal AppClickable::currentScale() const
{
    if (!m_scale)
        return 1.0;
    // Interpolates from 1.0 at rest towards kPressScale. If kPressScale is 0.96 and the curved
    // value is 0.5, the scale is 1 + (−0.04 × 0.5) = 0.98.
    return 1.0 + (MotionCurves::kPressScale - 1.0) * m_scale->curvedValue(MotionCurves::easeInOut());
}

void AppClickable::setCheckable(bool checkable)
{
    m_checkable = checkable;
    // A surface that is no longer checkable never reports checked.
    if (!checkable)
        m_checked = false;
}

void AppClickable::setChecked(bool checked)
{
    if (!m_checkable || m_checked == checked)
        return;
    m_checked = checked;
    // A State with only the checked bit set tells assistive technology which flag changed.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void AppClickable::setAccessibleRole(QAccessible::Role role)
{
    m_role = role;
}

QAccessible::Role AppClickable::accessibleRole() const
{
    // Precedence: an explicit role, then Grouping for a non-clickable surface, then RadioButton if
    // checkable, else Button.
    if (m_role)
        return *m_role;
    if (!m_clickable)
        return QAccessible::Grouping;
    return m_checkable ? QAccessible::RadioButton : QAccessible::Button;
}

void AppClickable::click()
{
    // Mouse, keyboard and the accessible action all end here, so this one check covers every path.
    if (reacts())
        emit clicked();
}

QColor AppClickable::hoverInk() const
{
    return AppTheme::glassHoverOverlayColorOf(this);
}

QColor AppClickable::pressInk() const
{
    return AppTheme::glassPressOverlayColorOf(this);
}

void AppClickable::paintInteraction(QPainter& painter, const QRectF& area) const
{
    if (!reacts())
        return;
    const QRectF box = area.isEmpty() ? QRectF(rect()) : area;
    QColor ink;
    // Press ink wins over hover ink; with neither, the colour stays invalid and no ink is drawn.
    if (m_pressed)
        ink = pressInk();
    else if (m_hovered)
        ink = hoverInk();
    // A subclass can return an invalid or fully transparent ink to paint no fill.
    if (ink.isValid() && ink.alpha() > 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_inkRadius > 0) {
            QPainterPath path;
            path.addRoundedRect(box, m_inkRadius, m_inkRadius);
            painter.fillPath(path, ink);
        } else {
            painter.fillRect(box, ink);
        }
        painter.restore();
    }
    // The ring goes over the ink with the same corner radius.
    if (hasVisibleFocus())
        paintFocusRing(painter, this, box, m_inkRadius);
}

void AppClickable::paintEvent(QPaintEvent*)
{
    // Returns before creating a painter when nothing would be painted.
    if (!reacts() || (!m_pressed && !m_hovered && !hasVisibleFocus()))
        return;
    QPainter painter(this);
    paintInteraction(painter);
}

void AppClickable::mousePressEvent(QMouseEvent* event)
{
    if (!reacts() || event->button() != Qt::LeftButton) {
        // The base handler ignores the event, so presses on a non-reacting surface, or with other
        // buttons, go on to the parent.
        QWidget::mousePressEvent(event);
        return;
    }
    setPressed(true);
    event->accept();
}

void AppClickable::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    setPressed(false);
    event->accept();
    // A release inside the widget clicks. A release outside only ends the press.
    if (rect().contains(event->position().toPoint()))
        click();
}

void AppClickable::keyPressEvent(QKeyEvent* event)
{
    if (reacts() && isActivationKey(event)) {
        // Auto-repeats are accepted but do not click, so holding Space activates once.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppClickable::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void AppClickable::leaveEvent(QEvent* event)
{
    m_hovered = false;
    // Leaving drops the press; a later release then finds no press and does not click.
    setPressed(false);
    update();
    QWidget::leaveEvent(event);
}

void AppClickable::focusInEvent(QFocusEvent* event)
{
    // Recomputed on every focus-in, so a mouse click after Tab hides the ring again.
    m_keyboardFocus = isKeyboardFocusReason(event->reason());
    update();
    QWidget::focusInEvent(event);
}

void AppClickable::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

void AppClickable::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Disabling mid-press releases it; refreshCursor then switches to the arrow.
        if (!isEnabled())
            setPressed(false);
        refreshCursor();
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void AppClickable::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    if (m_scale) {
        // The controller runs forward over kPressMs and back over kReleaseMs.
        if (pressed)
            m_scale->forward();
        else
            m_scale->reverse();
    }
    update();
}

void AppClickable::refreshCursor()
{
    // Pointing hand while reacting, arrow while clickable but disabled, and no cursor of its own
    // when not clickable, so the parent's shows.
    if (reacts())
        setCursor(Qt::PointingHandCursor);
    else if (m_clickable)
        setCursor(Qt::ArrowCursor);
    else
        unsetCursor();
}

}  // namespace talvine
