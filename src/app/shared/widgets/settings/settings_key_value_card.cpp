/*
 * Stacks the given rows on a medium glass card and puts a divider between each two neighbours. The
 * rows and the dividers it creates are kept in lists for callers to reach.
 */
#include "shared/widgets/settings/settings_key_value_card.h"

#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/app_divider.h"
#include "shared/widgets/layout/layout_builders.h"

#include <QVBoxLayout>

namespace talvine {

// A plain style is used for both brightness variants, so the divider looks the same in light and
// dark themes.
SettingsKeyValueCard::SettingsKeyValueCard(const QList<QWidget*>& rows, const DividerStyle& divider, QWidget* parent)
    : SettingsKeyValueCard(rows, ThemedStyle<DividerStyle>{divider, divider}, parent)
{}

SettingsKeyValueCard::SettingsKeyValueCard(const QList<QWidget*>& rows, const ThemedStyle<DividerStyle>& divider,
                                           QWidget* parent)
    : QWidget(parent), m_card(new GlassCard(GlassIntensity::medium, QMargins(12, 4, 12, 4))), m_rows(rows)
{
    layout::setContent(this, m_card);
    for (int i = 0; i < rows.size(); ++i) {
        // A divider goes before every row but the first. Four rows give three dividers, and zero
        // or one row gives none.
        if (i > 0) {
            auto* line = new AppDivider(divider);
            m_dividers.append(line);
            m_card->contentLayout()->addWidget(line);
        }
        m_card->contentLayout()->addWidget(rows[i]);
    }
}

}  // namespace talvine
