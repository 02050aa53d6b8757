/*
 * Builds the stat card as a value text stacked over a caption text with a small gap, inside a
 * medium glass card wrapped in a press scale, and keeps fonts and padding matched to whether the
 * widget counts as desktop width. applySizes runs at construction, on each resize and on each
 * show, but changes anything only the first time or when the desktop answer flips.
 */
#include "shared/widgets/dashboard/dashboard_stat_card.h"

#include "core/theme/app_spacing.h"
#include "core/utils/app_breakpoints.h"
#include "shared/widgets/animation/press_scale.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

using namespace layout;

DashboardStatCard::DashboardStatCard(const QString& value, const QString& label, const QColor& valueColor,
                                     QWidget* parent)
    : QWidget(parent), m_value(new AppText(value, TextRole::display)), m_label(new AppText(label, TextRole::caption))
{
    m_value->setColor(valueColor);
    m_card = layout::card(GlassIntensity::medium, QMargins(), column({m_value, gap(AppSpacing::sm), m_label}));
    m_press = new PressScale(m_card);
    setContent(this, m_press);
    applySizes();
}

void DashboardStatCard::setValue(const QString& value)
{
    m_value->setText(value);
}

void DashboardStatCard::applySizes()
{
    const bool desktop = AppBreakpoints::isDesktop(this);
    // m_sized forces the first call through even though m_desktop starts false; after that,
    // resizes that stay on the same side of the breakpoint skip refonting.
    if (m_sized && desktop == m_desktop)
        return;
    m_sized = true;
    m_desktop = desktop;
    // On desktop the value is 68 and the label 22 with padding 36 by 32; otherwise 28 and 12 with
    // 12 on every side.
    m_value->setTextFont(AppTextStyle(TextRole::display).withSize(desktop ? 68 : 28).font());
    m_label->setTextFont(AppTextStyle(TextRole::caption).withSize(desktop ? 22 : 12).font());
    m_card->setPadding(desktop ? QMargins(36, 32, 36, 32) : QMargins(12, 12, 12, 12));
}

void DashboardStatCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applySizes();
}

void DashboardStatCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applySizes();
}

}  // namespace talvine
