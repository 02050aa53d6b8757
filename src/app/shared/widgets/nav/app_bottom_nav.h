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

#include "shared/widgets/nav/nav_bar.h"
#include "shared/widgets/paint/backdrop_blur.h"

namespace talvine {

class AppBottomNav : public NavBar {
    Q_OBJECT
public:
    static constexpr int kHeight = 68;  // 6 + 56 + 6
    static constexpr int kContentHeight = 56;

    explicit AppBottomNav(const QList<AppBottomNavItem>& items, int currentIndex = 0, QWidget* parent = nullptr);

    void setBackdrop(QWidget* backdrop) { m_blur.setBackdrop(backdrop); }

    // The selection pill now (in this widget's coordinates) and where it comes to rest.
    QRectF pillRect() const;
    QRectF pillRectFor(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void refreshShadow() override;

private:
    QRectF contentRect() const;
    void layoutButtons();

    BackdropBlur m_blur{this};
};

}  // namespace talvine
