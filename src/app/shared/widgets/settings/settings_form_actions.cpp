/*
 * Builds the Cancel and Save pair under a settings form, two buttons that split the row equally.
 * Cancel's click goes straight out as cancelRequested. Save's click becomes saveRequested only
 * while the saving flag is off. setSaving keeps that flag and the Save spinner in step.
 */
#include "shared/widgets/settings/settings_form_actions.h"

#include "core/theme/app_spacing.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/layout/layout_builders.h"

namespace talvine {

SettingsFormActions::SettingsFormActions(bool saving, QWidget* parent)
    : QWidget(parent),
      m_saving(saving),
      m_cancel(new AppButton(QStringLiteral("Cancel"), AppButtonVariant::outline, AppButtonSize::md)),
      m_save(new AppButton(QStringLiteral("Save"), AppButtonVariant::primary, AppButtonSize::md))
{
    for (AppButton* b : {m_cancel, m_save}) {
        b->setExpand(true);
        // With an Ignored horizontal policy, each label's own width does not count, so the two
        // fill shares come out equal.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    layout::setRow(this, {layout::fill(m_cancel), layout::fill(m_save)}, {.spacing = AppSpacing::lg});
    connect(m_cancel, &AppButton::clicked, this, &SettingsFormActions::cancelRequested);
    connect(m_save, &AppButton::clicked, this, [this] {
        // The flag gates the signal, so a Save click that arrives while saving is dropped.
        if (!m_saving)
            emit saveRequested();
    });
    // Called once m_save exists, so a form built with saving already true starts with the spinner
    // shown.
    setSaving(saving);
}

void SettingsFormActions::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setLoading(saving);
}

}  // namespace talvine
