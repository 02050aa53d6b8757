#include "shared/widgets/settings/settings_form_actions.h"

#include "shared/widgets/button/app_button.h"

#include <QHBoxLayout>

namespace talvine {

SettingsFormActions::SettingsFormActions(bool saving, QWidget* parent)
    : QWidget(parent), m_saving(saving),
      m_cancel(new AppButton(QStringLiteral("Cancel"), AppButtonVariant::outline, AppButtonSize::md)),
      m_save(new AppButton(QStringLiteral("Save"), AppButtonVariant::primary, AppButtonSize::md))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (AppButton* b : {m_cancel, m_save}) {
        b->setExpand(true);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        layout->addWidget(b, 1);
    }
    connect(m_cancel, &AppButton::clicked, this, &SettingsFormActions::cancelRequested);
    connect(m_save, &AppButton::clicked, this, [this] {
        if (!m_saving)
            emit saveRequested();
    });
    setSaving(saving);
}

void SettingsFormActions::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setLoading(saving);
}

}  // namespace talvine
