#include "shared/widgets/dashboard/dashboard_stat_card.h"

#include "core/theme/app_theme.h"
#include "core/utils/app_breakpoints.h"
#include "shared/widgets/animation/press_scale.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QVBoxLayout>

namespace talvine {

DashboardStatCard::DashboardStatCard(const QString& value, const QString& label, const QColor& valueColor,
                                     QWidget* parent)
    : QWidget(parent), m_value(new AppText(value, kitFont(28, 700), valueColor)),
      m_label(new AppText(label, kitFont(12))), m_card(new GlassCard(GlassIntensity::medium))
{
    m_label->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    auto* column = new QWidget;
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(m_value);
    v->addWidget(m_label);
    m_card->contentLayout()->addWidget(column);
    m_press = new PressScale(m_card);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_press);
    applySizes();
}

void DashboardStatCard::setValue(const QString& value)
{
    m_value->setText(value);
}

void DashboardStatCard::applySizes()
{
    const bool desktop = AppBreakpoints::isDesktop(this);
    if (m_sized && desktop == m_desktop)
        return;
    m_sized = true;
    m_desktop = desktop;
    m_value->setTextFont(kitFont(desktop ? 68 : 28, 700));
    m_label->setTextFont(kitFont(desktop ? 22 : 12));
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
