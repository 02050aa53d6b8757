#include "shared/widgets/settings/settings_form_card.h"

#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/settings/settings_form_actions.h"

#include <QVBoxLayout>

namespace talvine {

SettingsFormCard::SettingsFormCard(const QList<QWidget*>& fields, bool saving, QWidget* parent)
    : QWidget(parent), m_card(new GlassCard(GlassIntensity::medium, QMargins(20, 20, 20, 20))),
      m_actions(new SettingsFormActions(saving))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);
    QVBoxLayout* column = m_card->contentLayout();
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            column->addSpacing(16);
        column->addWidget(fields[i]);
    }
    column->addSpacing(20);
    column->addWidget(m_actions);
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
