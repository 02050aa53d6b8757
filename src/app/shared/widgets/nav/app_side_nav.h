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

#include "shared/widgets/nav/app_bottom_nav_item.h"

#include <QList>
#include <QWidget>

namespace talvine {

class AnimationController;
class GlassShadowEffect;
class NavButton;

class AppSideNav : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExtendedWidth = 280;
    static constexpr int kRailWidth = 96;

    explicit AppSideNav(const QList<AppBottomNavItem>& items, int currentIndex = 0, bool extended = false,
                        QWidget* parent = nullptr);

    const QList<AppBottomNavItem>& items() const { return m_items; }
    int currentIndex() const { return m_index; }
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
    bool isPillMoving() const;
    NavButton* button(int index) const;
    QWidget* logo() const { return m_logo; }

    QSize sizeHint() const override;

public slots:
    void setCurrentIndex(int index);

signals:
    void selected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    void refreshShadow();
    void rebuildLogo();

    QList<AppBottomNavItem> m_items;
    QList<NavButton*> m_buttons;
    int m_index;
    bool m_extended;
    qreal m_pillFrom;
    qreal m_pillTo;
    AnimationController* m_pill;
    GlassShadowEffect* m_shadow;
    QWidget* m_logo = nullptr;
};

}  // namespace talvine
