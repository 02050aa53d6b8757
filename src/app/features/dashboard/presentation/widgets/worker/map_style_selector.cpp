/*
 * Builds a rounded box of three checkable chips, one per tile style, and maps each style to its
 * tile layer. A chip's click only reports its style through the callback; selection changes only
 * when setCurrent is called, which fades each chip's fill in or out. Chip order must follow the
 * enum's order, since setCurrent matches chips by index.
 */
#include "features/dashboard/presentation/widgets/worker/map_style_selector.h"

#include "core/constants/map_tile_config.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/kit_color.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>

namespace talvine {

// One choice of the style switch (_MapStyleChip): its label on a blue fill while selected.
class MapStyleChip : public AppClickable {
public:
    MapStyleChip(const QString& label, const ThemedStyle<JobMapStyle>& style)
        : m_label(label), m_style(style), m_selection(new AnimationController(this))
    {
        setObjectName(QStringLiteral("mapStyleChip"));
        setAccessibleName(label);
        setCheckable(true);
        setInkRadius(int(style.light.styleChipRadius));
        // A 160 ms run of the selection value, forward on select and back on deselect.
        m_selection->setDuration(160);
        connect(m_selection, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setSelected(bool selected)
    {
        // Skipping an unchanged state keeps a running fade from restarting.
        if (selected == isChecked())
            return;
        setChecked(selected);
        selected ? m_selection->forward() : m_selection->reverse();
    }
    QSize sizeHint() const override
    {
        const JobMapStyle& s = m_style.of(this);
        const QFontMetrics metrics(s.styleChip.font());
        // The label's width and height plus the style's padding, so every chip at least fits its
        // text.
        return {metrics.horizontalAdvance(m_label) + s.styleChipPadding.width(),
                metrics.height() + s.styleChipPadding.height()};
    }
    // Reporting the full hint as the minimum keeps the layout from squeezing a chip below its
    // label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const JobMapStyle& s = m_style.of(this);
        const qreal t = m_selection->curvedValue(MotionCurves::easeOut());
        // At t of 0 the fill would be invisible, so it is not drawn.
        if (t > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(s.accent, t));
            painter.drawRoundedRect(QRectF(rect()), s.styleChipRadius, s.styleChipRadius);
        }
        painter.setFont(s.styleChip.font());
        // The label colour moves with the same eased value from the theme's on-surface colour to
        // the selected colour, e.g. halfway between them at t of 0.5.
        painter.setPen(lerpColor(AppTheme::of(this).colorScheme.onSurface, s.selectedStyleChip, t));
        painter.drawText(rect(), Qt::AlignCenter, m_label);
        paintInteraction(painter);
    }

private:
    QString m_label;
    const ThemedStyle<JobMapStyle>& m_style;
    AnimationController* m_selection;
};

map::TileLayer tileLayerOf(MapVisualStyle style)
{
    switch (style) {
    case MapVisualStyle::light:
        return MapTileConfig::lightTileLayer();
    case MapVisualStyle::dark:
        return MapTileConfig::darkTileLayer();
    case MapVisualStyle::voyager:
        return MapTileConfig::voyagerTileLayer();
    }
    // Reached only for a value outside the three enumerators, which falls back to the light tiles.
    return MapTileConfig::lightTileLayer();
}

MapStyleSelector::MapStyleSelector(std::function<void(MapVisualStyle)> onChange, const ThemedStyle<JobMapStyle>& style,
                                   QWidget* parent)
    : QWidget(parent), m_style(style)
{
    setObjectName(QStringLiteral("mapStyleSelector"));
    QBoxLayout* box = layout::setRow(this, {}, {.padding = style.light.selectorPadding});
    // Order matters: light, dark and voyager sit at chip indexes 0, 1 and 2, matching the enum's
    // values.
    const QList<std::pair<QString, MapVisualStyle>> choices{{QStringLiteral("Light"), MapVisualStyle::light},
                                                            {QStringLiteral("Dark"), MapVisualStyle::dark},
                                                            {QStringLiteral("Voyager"), MapVisualStyle::voyager}};
    for (const auto& [label, tiles] : choices) {
        auto* chip = new MapStyleChip(label, style);
        layout::append(box, {layout::fill(chip)});
        m_chips.append(chip);
        // Each chip reports its own style; the selector does not select it here.
        connect(chip, &AppClickable::clicked, this, [onChange, tiles] { onChange(tiles); });
    }
}

void MapStyleSelector::setCurrent(MapVisualStyle style)
{
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(i == int(style));
}

QList<AppClickable*> MapStyleSelector::chips() const
{
    // Copies the chip pointers, up-cast to their clickable base.
    return {m_chips.cbegin(), m_chips.cend()};
}

void MapStyleSelector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const JobMapStyle& s = m_style.of(this);
    painter.setPen(QPen(s.controlBorder, 1));
    painter.setBrush(s.controlFill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), s.controlRadius, s.controlRadius);
}

void MapStyleSelector::changeEvent(QEvent* event)
{
    // The box's fill and border come from the themed style at paint time, so a palette change
    // repaints it.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace talvine
