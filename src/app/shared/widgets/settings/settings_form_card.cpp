/*
 * Builds a settings edit card: the given fields stacked on a medium glass card, then the Cancel
 * and Save pair. Both button signals are re-emitted from the card. The saving state lives only in
 * the actions widget, and isSaving and setSaving pass straight through to it.
 */
#include "shared/widgets/settings/settings_form_card.h"

#include "core/theme/app_spacing.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/settings/settings_form_actions.h"

#include <QVBoxLayout>

namespace talvine {

using namespace layout;

SettingsFormCard::SettingsFormCard(const QList<QWidget*>& fields, bool saving, QWidget* parent)
    : QWidget(parent),
      m_card(new GlassCard(GlassIntensity::medium, QMargins(20, 20, 20, 20))),
      m_actions(new SettingsFormActions(saving))
{
    setContent(this, m_card);
    QVBoxLayout* column = m_card->contentLayout();
    for (int i = 0; i < fields.size(); ++i) {
        // The gap goes only between fields. Three fields get two xl gaps, and an empty list adds
        // none before the actions.
        if (i > 0)
            append(column, {gap(AppSpacing::xl)});
        append(column, {fields[i]});
    }
    // The actions always come last, after an xxl gap, even when there are no fields.
    append(column, {gap(AppSpacing::xxl), m_actions});
    // These are signal-to-signal connections, so a listener can stay on the card and never reach
    // the actions widget.
    connect(m_actions, &SettingsFormActions::cancelRequested, this, &SettingsFormCard::cancelRequested);
    connect(m_actions, &SettingsFormActions::saveRequested, this, &SettingsFormCard::saveRequested);
}

bool SettingsFormCard::isSaving() const
{
    return m_actions->isSaving();
}

void SettingsFormCard::setSaving(bool saving)
{
    m_actions->setSaving(saving);
}

}  // namespace talvine
