#pragma once

// A settings row showing a status: icon, label in the 104-wide column, the value (13, semibold),
// then a trailing component or else a trailing icon. With setTappable(true) the whole row is one
// of the kit's clickable surfaces (AppClickable): hover and press ink, keyboard focus, tapped().
//
//   auto* row = new SettingsStatusRow(AppIcon::material("verified"), "Verification", "Pending",
//                                     iconColour, labelColour, valueColour);
//   row->setTrailingIcon(AppIcon::material("chevron_right"));
//   row->setTrailingWidget(spinner);      // shown instead of the trailing icon
//   row->setTappable(true);

#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/paint/app_icon.h"

#include <QColor>
#include <QPointer>

class QBoxLayout;

namespace talvine {

class AppIconView;
class AppText;

class SettingsStatusRow : public AppClickable {
    Q_OBJECT
public:
    SettingsStatusRow(const AppIcon& icon, const QString& label, const QString& value, const QColor& iconColor,
                      const QColor& labelColor, const QColor& valueColor, QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setTrailingIcon(const AppIcon& icon);
    void setTrailingWidget(QWidget* widget);
    // What shows at the end: the trailing component, the trailing icon's view, or nothing.
    QWidget* trailing() const;
    void setTappable(bool tappable) { setClickable(tappable); }
    bool isTappable() const { return isClickable(); }

signals:
    void tapped();

protected:
    // A flat row on its card: pressed, it darkens by the on-surface colour at 0.10.
    QColor pressInk() const override;

private:
    void refreshTrailing();

    QColor m_iconColor;
    AppText* m_value;
    QBoxLayout* m_layout;
    AppIcon m_trailingIcon;
    AppIconView* m_trailingIconView;
    QPointer<QWidget> m_trailingWidget;
    QWidget* m_trailingGap;
};

}  // namespace talvine
