#pragma once

// A tappable settings tile on a medium glass card: icon, label, and a right-pointing chevron, or a
// trailing component in its place (a switcher that shows a spinner while the action runs).
//
//   auto* signOut = new SettingsActionTile(AppIcon::material("logout"), "Sign out", labelColour,
//                                          iconColour, chevronColour);
//   connect(signOut, &SettingsActionTile::tapped, this, &Screen::signOut);
//   signOut->setTrailingWidget(spinner);

#include "shared/widgets/paint/app_icon.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace talvine {

class AppIconView;
class AppText;
class GlassCard;

class SettingsActionTile : public QWidget {
    Q_OBJECT
public:
    SettingsActionTile(const AppIcon& icon, const QString& label, const QColor& labelColor, const QColor& iconColor,
                       const QColor& chevronColor, QWidget* parent = nullptr);

    void setTrailingWidget(QWidget* widget);
    // What shows at the end: the trailing component or the chevron.
    QWidget* trailing() const;
    GlassCard* card() const { return m_card; }

signals:
    void tapped();

private:
    GlassCard* m_card;
    QBoxLayout* m_row;
    AppIconView* m_chevron;
    QPointer<QWidget> m_trailing;
};

}  // namespace talvine
