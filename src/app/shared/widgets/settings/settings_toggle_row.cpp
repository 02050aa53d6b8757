#include "shared/widgets/settings/settings_toggle_row.h"

#include "shared/widgets/form/app_switch.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/settings/settings_row_parts.h"

#include <QHBoxLayout>

namespace talvine {

using namespace settings_parts;

SettingsToggleRow::SettingsToggleRow(const AppIcon& icon, const QString& label, bool value, const QColor& iconColor,
                                     const QColor& labelColor, QWidget* parent)
    : QWidget(parent), m_switch(new AppSwitch(value))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(0);
    layout->addWidget(rowIcon(icon, 18, iconColor), 0, Qt::AlignVCenter);
    layout->addSpacing(kGap);
    layout->addWidget(rowLabel(label, labelColor), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &AppSwitch::changeRequested, this, &SettingsToggleRow::changeRequested);
}

bool SettingsToggleRow::value() const
{
    return m_switch->value();
}

void SettingsToggleRow::setValue(bool value)
{
    m_switch->setValue(value);
}

void SettingsToggleRow::setChangeEnabled(bool enabled)
{
    m_switch->setEnabled(enabled);
}

}  // namespace talvine
