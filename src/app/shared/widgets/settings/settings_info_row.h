#pragma once

// A read-only row of a settings card: icon, label in the 104-wide column, value (up to two lines,
// then cut with an ellipsis).
//
//   card->addRow(new SettingsInfoRow(AppIcon::material("phone"), "Phone", profile.phone,
//                                    iconColour, labelColour, valueColour));

#include "shared/widgets/paint/app_icon.h"

#include <QColor>
#include <QWidget>

namespace talvine {

class AppIconView;
class AppText;

class SettingsInfoRow : public QWidget {
    Q_OBJECT
public:
    SettingsInfoRow(const AppIcon& icon, const QString& label, const QString& value, const QColor& iconColor,
                    const QColor& labelColor, const QColor& valueColor, QWidget* parent = nullptr);

    void setValue(const QString& value);
    AppText* labelText() const { return m_label; }
    AppText* valueText() const { return m_value; }

private:
    AppText* m_label;
    AppText* m_value;
};

}  // namespace talvine
