/*
 * Draws one navigation item as a button driven by two animation controllers. m_selection fades the
 * colours and crossfades the two icons between unselected (0) and selected (1). m_scale moves the
 * content's scale between m_scaleFrom and m_scaleTo. The bar calls setItemSelected, and the
 * button's own pressed and released signals call setPressedState; both restart the scale from its
 * current value toward targetScale. Hover and keyboard focus only set flags that overlayColor
 * reads at paint time. The shape picks the metrics, the size hint, the corner radius, and whether
 * the icon and label sit in a row or a column.
 */
#include "shared/widgets/nav/nav_button.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/nav/nav_colors.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

// Selection fades in over 170 ms and out over 130 ms. A press shrinks the content over 80 ms;
// other scale changes use 170 ms.
constexpr int kSelectMs = 170;
constexpr int kDeselectMs = 130;
constexpr int kPressMs = 80;

// Sizes per shape: icon edge, icon-to-label gap, label point size, the selected and unselected
// weights, letter spacing and line height.
struct Metrics {
    int iconSize;
    int gap;
    qreal labelSize;
    int selectedWeight;
    int weight;
    qreal letterSpacing;
    qreal lineHeight;  // factor; 0: the font's own
};

Metrics metricsFor(NavButton::Shape shape)
{
    switch (shape) {
    case NavButton::Shape::bottom:
        // The bottom bar uses 600 in both states, so selection changes only its colour and icons.
        return {21, 2, 10, 600, 600, -0.1, 1.2};
    case NavButton::Shape::sideExtended:
        return {32, 18, 19, 700, 500, -0.2, 0};
    case NavButton::Shape::sideRail:
        return {28, 3, 11, 600, 400, -0.1, 1.2};
    }
    // Reached only for a value outside the enum, and falls back to the bottom metrics.
    return {21, 2, 10, 600, 600, -0.1, 1.2};
}

}  // namespace

NavButton::NavButton(const AppBottomNavItem& item, Shape shape, QWidget* parent)
    : QAbstractButton(parent),
      m_item(item),
      m_shape(shape),
      m_selection(new AnimationController(this)),
      m_scale(new AnimationController(this))
{
    setText(item.label);
    setAccessibleName(item.label);
    setCursor(Qt::PointingHandCursor);
    // Takes focus only from Tab and Backtab, not from clicks.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    m_selection->setDuration(kSelectMs);
    m_selection->setReverseDuration(kDeselectMs);
    connect(m_selection, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_scale, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // QAbstractButton's pressed and released signals drive the shrink and its return.
    connect(this, &QAbstractButton::pressed, this, [this] { setPressedState(true); });
    connect(this, &QAbstractButton::released, this, [this] { setPressedState(false); });
    // Starts unpressed and unselected (0.98), with the scale animation already finished.
    m_scaleFrom = m_scaleTo = targetScale(m_shape, false, false);
    m_scale->setValue(1);
}

void NavButton::setShape(Shape shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    // A new shape snaps the scale to the new target without animation. updateGeometry is needed
    // because sizeHint depends on the shape.
    m_scaleFrom = m_scaleTo = targetScale(m_shape, m_pressed, m_selected);
    m_scale->setValue(1);
    updateGeometry();
    update();
}

qreal NavButton::targetScale(Shape shape, bool pressed, bool selected)
{
    // Pressed wins over selected: 0.94 on the bottom bar and 0.95 in the side navigation.
    // Otherwise the scale is 1.0 when selected and 0.98 when not.
    if (pressed)
        return shape == Shape::bottom ? 0.94 : 0.95;
    return selected ? 1.0 : 0.98;
}

void NavButton::setItemSelected(bool selected, bool animate)
{
    // Skips a repeat, except a non-animated call made while the fade is still running, which snaps
    // the fade to its end. For example, setItemSelected(true, false) during a fade-in jumps
    // straight to 1.
    if (selected == m_selected && (animate || !m_selection->isAnimating()))
        return;
    m_selected = selected;
    if (animate) {
        m_selection->animateTo(selected ? 1.0 : 0.0);
    } else {
        m_selection->setValue(selected ? 1.0 : 0.0);
    }
    if (animate) {
        animateScale();
    } else {
        m_scaleFrom = m_scaleTo = targetScale(m_shape, m_pressed, m_selected);
        m_scale->setValue(1);
    }
    update();
}

void NavButton::setPressedState(bool pressed)
{
    if (pressed == m_pressed)
        return;  // only a change of the flag restyles the button
    m_pressed = pressed;
    animateScale();
    update();
}

void NavButton::animateScale()
{
    // Starts from the scale shown now, so a press during a selection change does not jump. A press
    // runs for 80 ms; a release or a selection change runs for 170 ms.
    m_scaleFrom = contentScale();
    m_scaleTo = targetScale(m_shape, m_pressed, m_selected);
    m_scale->setDuration(m_pressed ? kPressMs : kSelectMs);
    m_scale->setValue(0);
    m_scale->forward();
}

qreal NavButton::selectionProgress() const
{
    return m_selection->curvedValue(MotionCurves::easeOutCubic());
}

qreal NavButton::contentScale() const
{
    // From 0.98 to 0.94 with a curved value of 0.5, this gives 0.96.
    const qreal t = m_scale->curvedValue(MotionCurves::easeOutCubic());
    return m_scaleFrom + (m_scaleTo - m_scaleFrom) * t;
}

QColor NavButton::labelColor() const
{
    return lerpColor(navInactiveColor(this), QColor::fromRgb(kNavBrandBlue), selectionProgress());
}

QColor NavButton::overlayColor() const
{
    const QColor onSurface = AppTheme::of(this).colorScheme.onSurface;
    // Press ink (0.08) wins over hover or keyboard focus (0.06). Otherwise the overlay is fully
    // transparent, and paintEvent skips it.
    if (m_pressed)
        return withAlpha(onSurface, 0.08);
    if (m_hovered || m_keyboardFocus)
        return withAlpha(onSurface, 0.06);
    return QColor(0, 0, 0, 0);
}

QFont NavButton::labelFont() const
{
    const Metrics m = metricsFor(m_shape);
    // The weight switches at once with m_selected; only the colour animates.
    return kitFont(m.labelSize, m_selected ? m.selectedWeight : m.weight, m.letterSpacing);
}

qreal NavButton::radius() const
{
    // paintEvent cuts the bottom bar's 100 down to half the shorter side, e.g. 28 for a 72 by 56
    // button, which gives a capsule.
    return m_shape == Shape::bottom ? 100 : 12;
}

QSize NavButton::sizeHint() const
{
    switch (m_shape) {
    case Shape::bottom:
        return {72, 56};
    case Shape::sideExtended:
        return {260, 68};
    case Shape::sideRail:
        return {76, 56};
    }
    return {72, 56};
}

void NavButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(rect());
    const QColor overlay = overlayColor();
    // The ink is drawn before the scale transform, so it keeps the full button size while the
    // content shrinks.
    if (overlay.alpha() > 0) {
        const qreal r = std::min(radius(), std::min(box.width(), box.height()) / 2);
        QPainterPath ink;
        ink.addRoundedRect(box, r, r);
        p.fillPath(ink, overlay);
    }

    const Metrics m = metricsFor(m_shape);
    const qreal s = selectionProgress();
    const QColor inactive = navInactiveColor(this);
    const QColor blue = QColor::fromRgb(kNavBrandBlue);
    const QColor label = lerpColor(inactive, blue, s);
    const QFont font = labelFont();
    const QFontMetricsF fm(font);
    // The line box is labelSize times the factor (10 × 1.2 = 12 on the bottom bar). When the
    // factor is 0 (extended side navigation) it is the font's own height.
    const qreal lineBox = m.lineHeight > 0 ? m.labelSize * m.lineHeight : fm.height();

    const qreal scale = contentScale();
    // Scales the content about the button's centre.
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-box.center());

    // Crossfades the icons: the plain icon at opacity 1 − s in the inactive colour, and the
    // selected icon at s in brand blue. At s of 0 or 1 only one icon is drawn.
    auto paintIcons = [&](const QRectF& iconBox) {
        if (s < 1.0) {
            p.setOpacity(1.0 - s);
            m_item.icon.paint(p, iconBox, m_item.icon.pixelSize(m.iconSize), inactive);
        }
        if (s > 0.0) {
            p.setOpacity(s);
            m_item.selectedIcon.paint(p, iconBox, m_item.selectedIcon.pixelSize(m.iconSize), blue);
        }
        p.setOpacity(1.0);
    };

    p.setFont(font);
    p.setPen(label);
    if (m_shape == Shape::sideExtended) {
        // Row layout with 16 px side padding: the icon sits at the left, centred vertically, and
        // the label follows after the gap. The label's width is clamped at 0 and the text elided.
        const QRectF content = box.adjusted(16, 0, -16, 0);
        const QRectF iconBox(content.left(), content.center().y() - m.iconSize / 2.0, m.iconSize, m.iconSize);
        paintIcons(iconBox);
        const QRectF textBox(iconBox.right() + m.gap, content.top(),
                             std::max<qreal>(0, content.right() - iconBox.right() - m.gap), content.height());
        p.setFont(font);
        p.setPen(label);
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(m_item.label, Qt::ElideRight, textBox.width()));
        return;
    }
    // A centred column of the icon and the label.
    const QRectF content = m_shape == Shape::bottom ? box.adjusted(8, 9, -8, -10) : box.adjusted(16, 0, -16, 0);
    // For the bottom shape, a 72 by 56 button gives content 56 by 37 starting at (8, 9). The
    // column is 21 + 2 + 12 = 35 high, so it starts at y 10; the icon spans x 25.5 to 46.5 and the
    // label box y 33 to 45.
    const qreal columnHeight = m.iconSize + m.gap + lineBox;
    const qreal top = content.top() + (content.height() - columnHeight) / 2;
    const QRectF iconBox(content.center().x() - m.iconSize / 2.0, top, m.iconSize, m.iconSize);
    paintIcons(iconBox);
    const QRectF textBox(content.left(), iconBox.bottom() + m.gap, content.width(), lineBox);
    p.setFont(font);
    p.setPen(label);
    p.drawText(textBox, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(m_item.label, Qt::ElideRight, textBox.width()));
}

void NavButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NavButton::focusInEvent(QFocusEvent* event)
{
    // Only focus that arrives by Tab or Backtab shows the focus overlay.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QAbstractButton::focusInEvent(event);
}

void NavButton::focusOutEvent(QFocusEvent* event)
{
    m_keyboardFocus = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

void NavButton::changeEvent(QEvent* event)
{
    // Colours are read from the theme at paint time, so a palette change needs only a repaint.
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

}  // namespace talvine
