#pragma once

// What the side navigation and the bottom bar share: the items with one button each, the current
// index, the selection pill sliding to a new item over 220 ms, the reports of taps, and the shadow
// that follows the theme. A bar only shows currentIndex; it never changes it on a tap.

#include "shared/widgets/nav/app_bottom_nav_item.h"
#include "shared/widgets/nav/nav_button.h"

#include <QList>
#include <QWidget>

namespace talvine {

class AnimationController;
class GlassShadowEffect;

class NavBar : public QWidget {
    Q_OBJECT
public:
    const QList<AppBottomNavItem>& items() const { return m_items; }
    int currentIndex() const { return m_index; }
    // The button of an item.
    NavButton* button(int index) const { return m_buttons.value(index); }
    bool isPillMoving() const;

public slots:
    void setCurrentIndex(int index);

signals:
    // The user picked an item (the current one included).
    void selected(int index);

protected:
    NavBar(const QList<AppBottomNavItem>& items, int currentIndex, NavButton::Shape shape, QWidget* parent);

    // Where the pill is now, in items: fractional while it slides.
    qreal pillPosition() const;
    const QList<NavButton*>& buttons() const { return m_buttons; }
    GlassShadowEffect* shadow() const { return m_shadow; }
    // Sets the shadow for the current theme and size.
    virtual void refreshShadow() = 0;

    void changeEvent(QEvent* event) override;

private:
    QList<AppBottomNavItem> m_items;
    QList<NavButton*> m_buttons;
    int m_index;
    qreal m_pillFrom;
    qreal m_pillTo;
    AnimationController* m_pill;
    GlassShadowEffect* m_shadow;
};

}  // namespace talvine
