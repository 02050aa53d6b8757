#pragma once

// A settings row with a switch: icon, label in the 104-wide column, and the switch at the end.
// Without a change action (setChangeEnabled(false)) the switch is disabled.
//
//   auto* row = new SettingsToggleRow(AppIcon::material("work_outline"), "Open to work", open,
//                                     iconColour, labelColour);
//   connect(row, &SettingsToggleRow::changeRequested, this, &Section::setOpenToWork);
//   row->setValue(open);   // the switch shows what its owner says

#include "shared/widgets/paint/app_icon.h"

#include <QColor>
#include <QWidget>

namespace talvine {

class AppSwitch;
class AppText;

class SettingsToggleRow : public QWidget {
    Q_OBJECT
public:
    SettingsToggleRow(const AppIcon& icon, const QString& label, bool value, const QColor& iconColor,
                      const QColor& labelColor, QWidget* parent = nullptr);

    bool value() const;
    void setValue(bool value);
    // Whether there is a change action; without one the switch is disabled.
    void setChangeEnabled(bool enabled);
    AppSwitch* toggle() const { return m_switch; }

signals:
    void changeRequested(bool value);

private:
    AppSwitch* m_switch;
};

}  // namespace talvine
