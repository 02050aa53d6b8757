/*
 * Builds a settings row with a switch: icon and label on the left, the switch pushed to the right
 * end. The switch's changeRequested is passed on unchanged. The value is set through setValue, and
 * setChangeEnabled only enables or disables the switch.
 */
#include "shared/widgets/settings/settings_toggle_row.h"

#include "shared/widgets/form/app_switch.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/settings/settings_row_parts.h"

namespace talvine {

using namespace settings_parts;
using namespace layout;

SettingsToggleRow::SettingsToggleRow(const AppIcon& icon, const QString& label, bool value, const QColor& iconColor,
                                     const QColor& labelColor, QWidget* parent)
    : QWidget(parent), m_switch(new AppSwitch(value))
{
    // The stretch takes all spare width, so the switch stays at the end whatever the label's
    // length.
    setRow(this, {rowIcon(icon, 18, iconColor), gap(kGap), rowLabel(label, labelColor), stretch(), m_switch},
           {.padding = QMargins(0, 10, 0, 10), .cross = Qt::AlignVCenter});
    // Forwards the switch's request. This code does not set the row's value on its own, and the
    // owner applies it with setValue.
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
    // Disabling the switch is the only effect, and the current value stays shown.
    m_switch->setEnabled(enabled);
}

}  // namespace talvine
