#pragma once

// A tappable settings tile on a medium glass card: icon, label, and a right-pointing chevron, or a
// trailing component in its place (a switcher that shows a spinner while the action runs). With a
// cross-fade set, a shown tile fades the old end out and the new one in.
//
//   auto* signOut = new SettingsActionTile(AppIcon::material("logout"), "Sign out", labelColour,
//                                          iconColour, chevronColour);
//   connect(signOut, &SettingsActionTile::tapped, this, &Screen::signOut);
//   signOut->setTrailingCrossFade(180);
//   signOut->setTrailingWidget(spinner);     // the chevron fades into the spinner
//   signOut->setTrailingWidget(nullptr);     // and back

#include "shared/widgets/paint/app_icon.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace talvine {

class AnimationController;
class AppIconView;
class AppText;
class GlassCard;

class SettingsActionTile : public QWidget {
    Q_OBJECT
public:
    SettingsActionTile(const AppIcon& icon, const QString& label, const QColor& labelColor, const QColor& iconColor,
                       const QColor& chevronColor, QWidget* parent = nullptr);

    // Takes the widget (none: the chevron again); the one it replaces goes when it has faded.
    void setTrailingWidget(QWidget* widget);
    // What shows at the end: the trailing component or the chevron.
    QWidget* trailing() const;
    // The duration of the cross-fade between the ends, in ms; 0 (the default) swaps at once.
    void setTrailingCrossFade(int ms) { m_crossFadeMs = ms; }
    bool isCrossFading() const;
    QWidget* chevron() const;
    GlassCard* card() const { return m_card; }

signals:
    void tapped();

private:
    void finishCrossFade();

    GlassCard* m_card;
    QStackedLayout* m_end;  // the chevron and the trailing component, one over the other
    AppIconView* m_chevron;
    QPointer<QWidget> m_trailing;
    // The end fading out, while a cross-fade runs.
    QPointer<QWidget> m_leaving;
    int m_crossFadeMs = 0;
    AnimationController* m_fade;
};

}  // namespace talvine
