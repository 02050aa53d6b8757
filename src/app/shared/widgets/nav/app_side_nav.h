#pragma once

// The frosted side navigation of the dashboards on desktop widths: the brand logo on top, then
// one row per item with a selection pill sliding behind the current one. Extended (280 wide, icon
// and label side by side, the long logo) on wide windows, else a 96-wide rail (icon over label,
// the short logo).
//
//   auto* nav = new AppSideNav(items, /*currentIndex=*/0);
//   nav->setExtended(AppBreakpoints::isWide(window));
//   connect(nav, &AppSideNav::selected, shell, &StatefulNavigationShell::goBranch);
// Like the bottom bar it only shows currentIndex and reports taps.

#include "shared/widgets/nav/nav_bar.h"

namespace talvine {

class AppSideNav : public NavBar {
    Q_OBJECT
public:
    static constexpr int kExtendedWidth = 280;
    static constexpr int kRailWidth = 96;

    explicit AppSideNav(const QList<AppBottomNavItem>& items, int currentIndex = 0, bool extended = false,
                        QWidget* parent = nullptr);

    bool isExtended() const { return m_extended; }
    void setExtended(bool extended);
    static int widthFor(bool extended) { return extended ? kExtendedWidth : kRailWidth; }
    int rowHeight() const { return m_extended ? 68 : 56; }

    // Where the item list starts (below the logo and its gap), the logo's box, and the selection
    // pill now and at rest, in this widget's coordinates.
    int listTop() const;
    QRect logoRect() const;
    QRectF pillRect() const;
    QRectF pillRectFor(int index) const;
    QWidget* logo() const { return m_logo; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void refreshShadow() override;

private:
    void relayout();
    void rebuildLogo();

    bool m_extended;
    QWidget* m_logo = nullptr;
};

}  // namespace talvine
