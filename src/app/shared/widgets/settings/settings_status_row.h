#pragma once

// A settings row showing a status: icon, label in the 104-wide column, the value (13, semibold),
// then a trailing component or else a trailing icon. With setTappable(true) the whole row
// responds to taps with an ink highlight and emits tapped().
//
//   auto* row = new SettingsStatusRow(AppIcon::material("verified"), "Verification", "Pending",
//                                     iconColour, labelColour, valueColour);
//   row->setTrailingIcon(AppIcon::material("chevron_right"));
//   row->setTrailingWidget(spinner);      // shown instead of the trailing icon
//   row->setTappable(true);

#include "shared/widgets/paint/app_icon.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace talvine {

class AppIconView;
class AppText;

class SettingsStatusRow : public QWidget {
    Q_OBJECT
public:
    SettingsStatusRow(const AppIcon& icon, const QString& label, const QString& value, const QColor& iconColor,
                      const QColor& labelColor, const QColor& valueColor, QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setTrailingIcon(const AppIcon& icon);
    void setTrailingWidget(QWidget* widget);
    // What shows at the end: the trailing component, the trailing icon's view, or nothing.
    QWidget* trailing() const;
    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }
    bool isPressed() const { return m_pressed; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void refreshTrailing();

    QColor m_iconColor;
    AppText* m_value;
    QHBoxLayout* m_layout;
    AppIcon m_trailingIcon;
    AppIconView* m_trailingIconView;
    QPointer<QWidget> m_trailingWidget;
    QWidget* m_trailingGap;
    bool m_tappable = false;
    bool m_pressed = false;
};

}  // namespace talvine
