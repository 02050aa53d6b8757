#pragma once

// The floating frosted bar of the dashboards on narrow windows: a pill of equal slots, one per
// item, with a selection pill sliding under the current one.
//
//   auto* bar = new AppBottomNav(items, /*currentIndex=*/0);
//   bar->setBackdrop(shell);                          // what scrolls behind it (blurred)
//   connect(bar, &AppBottomNav::selected, shell, &StatefulNavigationShell::goBranch);
//   connect(shell, &StatefulNavigationShell::currentIndexChanged, bar, &AppBottomNav::setCurrentIndex);
// The bar never changes its selection itself: it shows currentIndex. The widget is the pill
// (6 + 56 + 6 high); DashboardShellScaffold places it 14 from the window's sides and bottom.

#include "shared/widgets/nav/app_bottom_nav_item.h"
#include "shared/widgets/paint/backdrop_blur.h"

#include <QList>
#include <QWidget>

namespace talvine {

class AnimationController;
class NavButton;
class GlassShadowEffect;

class AppBottomNav : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 68;       // 6 + 56 + 6
    static constexpr int kContentHeight = 56;

    explicit AppBottomNav(const QList<AppBottomNavItem>& items, int currentIndex = 0, QWidget* parent = nullptr);

    const QList<AppBottomNavItem>& items() const { return m_items; }
    int currentIndex() const { return m_index; }
    void setBackdrop(QWidget* backdrop) { m_blur.setBackdrop(backdrop); }

    // The selection pill now (in this widget's coordinates) and where it comes to rest.
    QRectF pillRect() const;
    QRectF pillRectFor(int index) const;
    bool isPillMoving() const;
    // The button of an item.
    NavButton* button(int index) const;

    QSize sizeHint() const override;

public slots:
    void setCurrentIndex(int index);

signals:
    // The user picked an item (the current one included).
    void selected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRectF contentRect() const;
    void layoutButtons();
    void refreshShadow();

    QList<AppBottomNavItem> m_items;
    QList<NavButton*> m_buttons;
    int m_index;
    qreal m_pillFrom;
    qreal m_pillTo;
    AnimationController* m_pill;
    GlassShadowEffect* m_shadow;
    BackdropBlur m_blur{this};
};

}  // namespace talvine
