#pragma once

// The frame of the two role workspaces: the router's branch container beside the side navigation
// on desktop widths (from 600), or under the floating bottom bar on narrow windows, on the page
// background. Resizing the window across 600 swaps the navigation and leaves the branch container
// (and so every branch's page stack) where it is.
//
//   // in the stateful shell route's builder:
//   [](router::StatefulNavigationShell* shell) {
//       return new DashboardShellScaffold(items, shell);    // selection wired to the shell
//   }
//   // or by hand, for any container:
//   auto* scaffold = new DashboardShellScaffold(items, /*currentIndex=*/0, container);
//   connect(scaffold, &DashboardShellScaffold::selected, ...);   // then scaffold->setCurrentIndex(i)
//
// Scrolling screens keep appBottomNavReservedHeight(this) free at their bottom so that their last
// item clears the floating bar.

#include "shared/widgets/nav/app_bottom_nav.h"
#include "shared/widgets/nav/app_bottom_nav_item.h"
#include "shared/widgets/nav/app_side_nav.h"
#include "shared/widgets/nav/glass_tab_bar.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace talvine {

namespace router {
class StatefulNavigationShell;
}

// The room the floating bottom bar takes at the bottom of a narrow window: the window's bottom
// view padding plus 102 (20 above the bar, 6 + 56 + 6 of the bar, 14 below it); 0 on desktop
// widths, where there is no bottom bar.
int appBottomNavReservedHeight(const QWidget* context);
int appBottomNavReservedHeight(qreal windowWidth, int bottomViewPadding);

class DashboardShellScaffold : public QWidget {
    Q_OBJECT
public:
    // Space around the floating bar: 14 at the sides and below, 20 above.
    static constexpr int kBarSideInset = 14;
    static constexpr int kBarBottomInset = 14;
    static constexpr int kBarTopInset = 20;

    DashboardShellScaffold(const QList<AppBottomNavItem>& items, int currentIndex, QWidget* shell,
                           QWidget* parent = nullptr);
    // Shows the router's branch container; selecting an item switches branches through the
    // router, and the bars follow the shell's current branch.
    DashboardShellScaffold(const QList<AppBottomNavItem>& items, router::StatefulNavigationShell* shell,
                           QWidget* parent = nullptr);

    const QList<AppBottomNavItem>& items() const { return m_items; }
    int currentIndex() const { return m_index; }
    QWidget* shell() const { return m_shell; }
    // True while the side navigation shows (desktop widths).
    bool showsSideNav() const { return m_desktop; }
    AppSideNav* sideNav() const { return m_side; }
    AppBottomNav* bottomNav() const { return m_bottom; }

public slots:
    void setCurrentIndex(int index);

signals:
    void selected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();

    QList<AppBottomNavItem> m_items;
    int m_index;
    QPointer<QWidget> m_shell;
    AppSideNav* m_side;
    AppBottomNav* m_bottom;
    bool m_desktop = false;
    bool m_laidOut = false;
};

}  // namespace talvine
