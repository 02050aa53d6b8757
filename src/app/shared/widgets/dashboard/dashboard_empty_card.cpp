#include "shared/widgets/dashboard/dashboard_empty_card.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QVBoxLayout>

namespace talvine {

DashboardEmptyCard::DashboardEmptyCard(const QString& message, QWidget* parent)
    : QWidget(parent), m_message(new AppText(message, kitFont(14), Qt::black, Qt::AlignHCenter))
{
    m_message->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    auto* card = new GlassCard(GlassIntensity::subtle, QMargins(16, 16, 16, 16));
    card->contentLayout()->addWidget(m_message);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

}  // namespace talvine
