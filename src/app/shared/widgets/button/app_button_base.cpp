/*
 * Provides the shared behaviour of the app's buttons. resolveStyle builds an AppButtonStyle from
 * the theme's colour scheme, the variant and the size, then lets an optional per-button delta
 * change any of it. currentStyle recomputes this on every call, so theme changes show up at the
 * next paint or size query without any cache. paintEvent draws the rounded frame for the current
 * state, a focus ring after keyboard focus and then the subclass's paintContent inside the
 * padding. While loading, event() swallows mouse, key and shortcut input and the spinner ticker
 * runs. Return and Enter click a button that does not look disabled.
 */
#include "shared/widgets/button/app_button_base.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/paint/circular_spinner.h"
#include "shared/widgets/paint/kit_color.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

// The colours of a variant: fill and border per state, and the content colours.
void applyVariantColors(AppButtonStyle& v, const AppColorScheme& s, AppButtonVariant variant)
{
    // Brightness only changes the secondary and outline variants; the other variants use the same
    // scheme roles in both.
    const bool dark = s.brightness == Brightness::dark;
    // The disabled colours are set first for every variant; ghost later makes its disabled fill
    // and border transparent.
    v.disabledForeground = withAlpha(s.onSurface, 0.42);
    v.disabled.fill = withAlpha(s.onSurface, 0.05);
    v.disabled.border = withAlpha(s.outline, 0.22);
    switch (variant) {
    case AppButtonVariant::primary:
    case AppButtonVariant::destructive: {
        const bool destructive = variant == AppButtonVariant::destructive;
        const QColor base = destructive ? s.error : s.primary;
        const QColor on = destructive ? s.onError : s.onPrimary;
        v.foreground = on;
        // Fill and border are the same colour, so the border blends into the fill in every state.
        v.resting.fill = v.resting.border = base;
        // Hover, selection and press layer the on-colour over the base with rising alpha: 0.06,
        // 0.10, then 0.12.
        v.hovered.fill = v.hovered.border = over(on, 0.06, base);
        v.pressed.fill = v.pressed.border = over(on, 0.12, base);
        v.selected.fill = v.selected.border = over(on, 0.10, base);
        break;
    }
    case AppButtonVariant::secondary:
        if (dark) {
            v.foreground = s.onSurface;
            v.resting.fill = withAlpha(s.surfaceContainerHigh, 0.96);
            v.resting.border = withAlpha(s.outline, 0.52);
            // In dark mode the interaction tints build on the resting fill, while the borders
            // strengthen the outline's alpha from 0.52 up to 0.72.
            v.hovered.fill = over(s.onSurface, 0.04, v.resting.fill);
            v.hovered.border = withAlpha(s.outline, 0.62);
            v.pressed.fill = over(s.onSurface, 0.08, v.resting.fill);
            v.pressed.border = withAlpha(s.outline, 0.72);
            v.selected.fill = over(s.primary, 0.08, v.resting.fill);
            v.selected.border = withAlpha(s.primary, 0.32);
        } else {
            v.foreground = s.secondary;
            v.resting.fill = withAlpha(s.secondaryContainer, 0.98);
            v.resting.border = withAlpha(s.outlineVariant, 0.92);
            v.hovered.fill = over(s.secondary, 0.04, v.resting.fill);
            v.hovered.border = withAlpha(s.secondary, 0.34);
            v.pressed.fill = over(s.secondary, 0.08, v.resting.fill);
            v.pressed.border = withAlpha(s.secondary, 0.42);
            v.selected.fill = over(s.primary, 0.10, v.resting.fill);
            v.selected.border = withAlpha(s.primary, 0.40);
        }
        break;
    case AppButtonVariant::outline:
        if (dark) {
            v.foreground = s.onSurface;
            v.resting.fill = withAlpha(s.surfaceContainerLowest, 0.26);
            v.resting.border = withAlpha(s.outline, 0.56);
            v.hovered.fill = over(s.onSurface, 0.04, v.resting.fill);
            v.hovered.border = withAlpha(s.outline, 0.68);
            v.pressed.fill = over(s.onSurface, 0.08, v.resting.fill);
            v.pressed.border = withAlpha(s.outline, 0.76);
            v.selected.fill = withAlpha(s.primary, 0.10);
            v.selected.border = withAlpha(s.primary, 0.40);
        } else {
            v.foreground = s.secondary;
            v.resting.fill = withAlpha(s.surface, 0.92);
            v.resting.border = withAlpha(s.outlineVariant, 0.96);
            v.hovered.fill = over(s.secondary, 0.04, v.resting.fill);
            v.hovered.border = withAlpha(s.secondary, 0.30);
            v.pressed.fill = over(s.secondary, 0.08, v.resting.fill);
            v.pressed.border = withAlpha(s.secondary, 0.40);
            v.selected.fill = withAlpha(s.primary, 0.09);
            v.selected.border = withAlpha(s.primary, 0.42);
        }
        break;
    case AppButtonVariant::ghost:
        v.foreground = s.onSurface;
        // A ghost button shows no frame at rest; only the hover, press and selection tints give it
        // a fill.
        v.resting.fill = v.resting.border = Qt::transparent;
        v.hovered.fill = withAlpha(s.onSurface, 0.04);
        v.pressed.fill = withAlpha(s.onSurface, 0.08);
        v.selected.fill = withAlpha(s.primary, 0.08);
        v.hovered.border = v.pressed.border = v.selected.border = Qt::transparent;
        v.disabled.fill = v.disabled.border = Qt::transparent;
        v.disabledForeground = withAlpha(s.onSurface, 0.42);
        break;
    }
}

}  // namespace

QString toString(AppButtonVariant variant)
{
    // The names are indexed by the enum's integer value, so their order must match the order the
    // enumerators are declared in.
    static const char* const names[] = {"primary", "secondary", "outline", "ghost", "destructive"};
    return QStringLiteral("AppButtonVariant.") + QLatin1String(names[int(variant)]);
}

QString toString(AppButtonSize size)
{
    static const char* const names[] = {"xs", "sm", "md"};
    return QStringLiteral("AppButtonSize.") + QLatin1String(names[int(size)]);
}

AppButtonBase::AppButtonBase(AppButtonVariant variant, AppButtonSize size, QWidget* parent)
    : QAbstractButton(parent), m_variant(variant), m_size(size), m_spinner(new SpinnerTicker(this))
{
    // WA_Hover makes hover changes repaint, and paintEvent relies on underMouse for the hovered
    // look.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

AppButtonStyle AppButtonBase::resolveStyle(const QWidget* context, bool iconOnly, const AppButtonStyleDelta& delta,
                                           AppButtonSize size, AppButtonVariant variant)
{
    AppButtonStyle style;
    applyVariantColors(style, AppTheme::of(context).colorScheme, variant);
    switch (size) {
    case AppButtonSize::xs:
        // Icon-only buttons get equal padding on all sides, so they stay square; text buttons get
        // wider side padding.
        style.padding = iconOnly ? QMargins(8, 8, 8, 8) : QMargins(12, 10, 12, 10);
        style.radius = iconOnly ? 12 : 14;
        style.iconSize = iconOnly ? 16 : 14;
        break;
    case AppButtonSize::sm:
        style.padding = iconOnly ? QMargins(10, 10, 10, 10) : QMargins(14, 11, 14, 11);
        style.radius = iconOnly ? 14 : 16;
        style.iconSize = iconOnly ? 18 : 16;
        break;
    case AppButtonSize::md:
        style.padding = iconOnly ? QMargins(12, 12, 12, 12) : QMargins(16, 13, 16, 13);
        style.radius = 16;
        style.iconSize = iconOnly ? 20 : 18;
        break;
    }
    // The delta runs last, so it can override any colour, padding, radius or icon size set above.
    if (delta)
        delta(style);
    return style;
}

AppButtonStyle AppButtonBase::currentStyle() const
{
    return resolveStyle(this, isIconOnly(), m_delta, m_size, m_variant);
}

void AppButtonBase::setVariant(AppButtonVariant variant)
{
    m_variant = variant;
    update();
}

void AppButtonBase::setSize(AppButtonSize size)
{
    m_size = size;
    updateGeometry();
    update();
}

void AppButtonBase::setAppIcon(const AppIcon& icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

void AppButtonBase::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    // Releasing the pressed state keeps the button from staying drawn as down while its input is
    // being swallowed.
    if (loading)
        setDown(false);
    m_spinner->setRunning(loading);
    // The arrow cursor signals that the button is not clickable while it loads.
    setCursor(loading ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void AppButtonBase::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void AppButtonBase::setStyleDelta(AppButtonStyleDelta delta)
{
    m_delta = std::move(delta);
    updateGeometry();
    update();
}

bool AppButtonBase::event(QEvent* event)
{
    // While loading, press, release, double-click, key and shortcut events are accepted and
    // dropped before QAbstractButton can see them, so no click can happen. Paint, hover and focus
    // events still pass through.
    if (m_loading) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QAbstractButton::event(event);
}

void AppButtonBase::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter click once per physical press, ignoring auto-repeat. The event is accepted
    // even when the button looks disabled, so it does not propagate to the parent.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (!looksDisabled())
            click();
        event->accept();
        return;
    }
    // Other keys, Space included, are left to QAbstractButton's own handling.
    QAbstractButton::keyPressEvent(event);
}

void AppButtonBase::focusInEvent(QFocusEvent* event)
{
    // The focus reason is recorded so the ring appears only when focus came from the keyboard, not
    // from a mouse click.
    m_keyboardFocus = isKeyboardFocusReason(event->reason());
    QAbstractButton::focusInEvent(event);
}

void AppButtonBase::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void AppButtonBase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        // The cursor follows looksDisabled on both palette and enabled changes.
        setCursor(looksDisabled() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
    QAbstractButton::changeEvent(event);
}

void AppButtonBase::paintEvent(QPaintEvent*)
{
    const AppButtonStyle style = currentStyle();
    const bool disabled = looksDisabled();
    // A button that looks disabled never takes its hover look.
    const bool hovered = underMouse() && !disabled;
    const AppButtonStyle::Box& box = style.boxFor(disabled, m_selected, isDown(), hovered);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The frame is inset by half the border width so the stroke falls inside the widget. The
    // radius shrinks by the same amount so the outer edge keeps the style's curve: with a border
    // of 1 and a radius of 16, the path is inset 0.5 with a radius of 15.5.
    const qreal inset = style.borderWidth / 2.0;
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(frame, style.radius - inset, style.radius - inset);
    painter.fillPath(path, box.fill);
    // The stroke is skipped when the border is fully transparent or has no width.
    if (box.border.alpha() > 0 && style.borderWidth > 0) {
        painter.setPen(QPen(box.border, style.borderWidth));
        painter.drawPath(path);
    }
    if (m_keyboardFocus && hasFocus())
        paintFocusRing(painter, this, QRectF(rect()), style.radius);
    // The subclass paints only inside the widget's rect minus the style's padding.
    const QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(style.padding));
    paintContent(painter, content, style);
}

}  // namespace talvine
