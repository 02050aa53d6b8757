/*
 * Defines pill style presets and the pill itself, a checkable clickable whose look is blended
 * between an unselected and a selected Look by an animation value running from 0 to 1. lookFor
 * derives fill, border and text colours from the theme's colour scheme and the style. paintEvent
 * eases the animation value through the style's curve and interpolates each colour. Size hints
 * come from the label font and the style's paddings, with a minimum wide enough for an ellipsis.
 */
#include "shared/widgets/form/app_choice_pill.h"

#include "core/theme/app_text_style.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/paint/kit_color.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

QFont pillFont()
{
    return AppTextStyle(TextRole::label).withWeight(600).font();
}

}  // namespace

AppChoicePillStyle AppChoicePillStyle::standard()
{
    AppChoicePillStyle style;
    // The other presets start from standard() and so inherit this curve unless they set their own.
    style.curve = MotionCurves::easeOut();
    return style;
}

AppChoicePillStyle AppChoicePillStyle::visa()
{
    AppChoicePillStyle style = standard();
    style.verticalPadding = 9;
    style.unselectedTextLight = QColor::fromRgba(0xFF152033);
    style.unselectedTextDark = QColor::fromRgba(0xFFE7EEFF);
    return style;
}

AppChoicePillStyle AppChoicePillStyle::talentFilter()
{
    AppChoicePillStyle style = standard();
    style.verticalPadding = 9;
    style.durationMs = 160;
    style.curve = MotionCurves::easeOutCubic();
    style.containerFillInLight = true;
    style.selectedBorderAlpha = 0.60;
    style.unselectedFillAlphaDark = 0.54;
    style.unselectedFillAlphaLight = 0.80;
    style.unselectedBorderAlphaDark = 0.38;
    style.unselectedBorderAlphaLight = 0.22;
    return style;
}

AppChoicePill::AppChoicePill(const QString& label, const AppChoicePillStyle& style, QWidget* parent)
    : AppClickable(parent), m_label(label), m_style(style), m_selection(new AnimationController(this))
{
    // The checked state holds the selection; the animation value only follows it.
    setCheckable(true);
    setAccessibleName(label);
    // As wide as its label, narrower only when its row is (the label then cut).
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_selection->setDuration(style.durationMs);
    // Every animation step repaints the blended colours.
    connect(m_selection, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

void AppChoicePill::setLabel(const QString& label)
{
    // An unchanged label returns early, avoiding a relayout.
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(label);
    // updateGeometry is needed because the size hint depends on the label's width.
    updateGeometry();
    update();
}

void AppChoicePill::setSelected(bool selected)
{
    // Comparing with isChecked keeps a repeated value from restarting the animation.
    if (selected == isChecked())
        return;
    setChecked(selected);
    // Before the first show the pill takes its look at once; afterwards the change animates.
    if (isVisible())
        m_selection->animateTo(selected ? 1.0 : 0.0);
    else
        m_selection->setValue(selected ? 1.0 : 0.0);
}

qreal AppChoicePill::selectionProgress() const
{
    return m_selection->value();
}

QSize AppChoicePill::sizeHint() const
{
    const QFontMetricsF metrics(pillFont());
    // Width is the label's advance plus horizontal padding on both sides, height the font height
    // plus vertical padding on both; both are rounded up.
    const qreal width = metrics.horizontalAdvance(m_label) + 2 * m_style.horizontalPadding;
    const qreal height = metrics.height() + 2 * m_style.verticalPadding;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize AppChoicePill::minimumSizeHint() const
{
    const QFontMetricsF metrics(pillFont());
    // The least width holds an ellipsis (U+2026) plus paddings, capped at the full hint so a label
    // narrower than an ellipsis never asks for more than its natural size.
    const qreal least = metrics.horizontalAdvance(QChar(0x2026)) + 2 * m_style.horizontalPadding;
    const QSize hint = sizeHint();
    return {std::min(int(std::ceil(least)), hint.width()), hint.height()};
}

AppChoicePill::Look AppChoicePill::lookFor(bool selected, const QWidget* context, const AppChoicePillStyle& style)
{
    const AppColorScheme& scheme = AppTheme::of(context).colorScheme;
    const bool dark = scheme.brightness == Brightness::dark;
    // A selected pill uses primary throughout: fill at 0.22 in dark or 0.14 in light, border at
    // the style's selectedBorderAlpha, and primary text.
    if (selected)
        return {withAlpha(scheme.primary, dark ? 0.22 : 0.14), withAlpha(scheme.primary, style.selectedBorderAlpha),
                scheme.primary};
    // A style text colour overrides the theme's primary text colour only for the matching
    // brightness.
    const std::optional<QColor>& text = dark ? style.unselectedTextDark : style.unselectedTextLight;
    // Light themes use surface unless the style asks for the container fill that dark themes
    // always use.
    const QColor& fill = dark || style.containerFillInLight ? scheme.surfaceContainerHigh : scheme.surface;
    return {withAlpha(fill, dark ? style.unselectedFillAlphaDark : style.unselectedFillAlphaLight),
            withAlpha(scheme.outline, dark ? style.unselectedBorderAlphaDark : style.unselectedBorderAlphaLight),
            text.value_or(AppTheme::primaryTextColorOf(context))};
}

void AppChoicePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both looks are recomputed on each paint, so a theme change shows without cached colours; t
    // is the eased progress.
    const qreal t = m_style.curve.valueForProgress(m_selection->value());
    const Look off = lookFor(false, this, m_style);
    const Look on = lookFor(true, this, m_style);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes both ends fully round.
    const qreal radius = box.height() / 2;
    painter.setPen(QPen(lerpColor(off.border, on.border, t), 1));
    painter.setBrush(lerpColor(off.fill, on.fill, t));
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(pillFont());
    painter.setPen(lerpColor(off.text, on.text, t));
    // The text box is inset horizontally only, and the label is elided at the right when the pill
    // is narrower than its label, as minimumSizeHint allows.
    const QRect textBox = rect().adjusted(m_style.horizontalPadding, 0, -m_style.horizontalPadding, 0);
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetrics(painter.font()).elidedText(m_label, Qt::ElideRight, textBox.width()));
    // Hover and press ink are painted last, over the label.
    paintInteraction(painter);
}

void AppChoicePill::resizeEvent(QResizeEvent* event)
{
    AppClickable::resizeEvent(event);
    // The ink radius follows the height so the ink matches the pill's rounded ends.
    setInkRadius(height() / 2.0);
}

QColor AppChoicePill::hoverInk() const
{
    return withAlpha(AppTheme::of(this).colorScheme.primary, 0.06);
}

QColor AppChoicePill::pressInk() const
{
    return withAlpha(AppTheme::of(this).colorScheme.primary, 0.12);
}

}  // namespace talvine
