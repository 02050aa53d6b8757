#pragma once

// A frosted segmented control for a screen's inner tabs: equal tabs in a rounded glass box, with a
// gradient pill sliding behind the selected one and its label turning white and bold.
//
//   auto* tabs = new GlassTabBar({"Jobs", "Saved"}, /*selectedIndex=*/0, QMargins(16, 0, 16, 0));
//   connect(tabs, &GlassTabBar::selected, this, [this, tabs](int i) { show(i); tabs->setSelectedIndex(i); });
// Like the navigation bars it only shows selectedIndex; the screen owns the selection. Each tab
// takes keyboard focus (Tab moves along them) and Enter, Return or Space selects it like a tap.

#include <QMargins>
#include <QStringList>
#include <QWidget>

namespace talvine {

class AppClickable;
class GlassTabBarBox;

class GlassTabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoxHeight = 44;

    explicit GlassTabBar(const QStringList& tabs, int selectedIndex = 0, const QMargins& padding = {},
                         QWidget* parent = nullptr);

    const QStringList& tabs() const { return m_tabs; }
    // New labels for the same tabs (a change of language); a list of another length is ignored.
    void setTabs(const QStringList& tabs);
    int selectedIndex() const { return m_index; }
    QMargins padding() const { return m_padding; }

    // In this widget's coordinates: the glass box, a tab's area, the pill now and at rest.
    QRectF boxRect() const;
    QRectF tabRect(int index) const;
    QRectF pillRect() const;
    QRectF pillRectFor(int index) const;
    bool isPillMoving() const;
    // A label's look: 0 unselected .. 1 selected, and the colour and weight it gives.
    qreal labelProgress(int index) const;
    QColor labelColor(int index) const;
    int labelWeight(int index) const;
    // The tappable area of a tab (it takes the focus and the taps); nullptr outside the tabs.
    AppClickable* tab(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setSelectedIndex(int index);

signals:
    void selected(int index);

private:
    friend class GlassTabBarBox;

    QStringList m_tabs;
    int m_index;
    QMargins m_padding;
    GlassTabBarBox* m_box;
};

}  // namespace talvine
