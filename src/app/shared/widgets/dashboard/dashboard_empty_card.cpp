/*
 * Holds one centred secondary-role text inside a subtle glass card with 16 px padding on every
 * side.
 */
#include "shared/widgets/dashboard/dashboard_empty_card.h"

#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

DashboardEmptyCard::DashboardEmptyCard(const QString& message, QWidget* parent)
    : QWidget(parent), m_message(new AppText(message, TextRole::secondary, Qt::AlignHCenter))
{
    layout::setContent(this, layout::card(GlassIntensity::subtle, QMargins(16, 16, 16, 16), m_message));
}

}  // namespace talvine
