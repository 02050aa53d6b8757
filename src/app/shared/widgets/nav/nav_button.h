#pragma once

// The button of one navigation item, shared by the bottom bar and the side navigation (not for
// use elsewhere). It shows the item as selected or not with animated colours and icons, shrinks
// while pressed, and reports taps through clicked(); the bar decides the selection.

#include "shared/widgets/nav/app_bottom_nav_item.h"

#include <QAbstractButton>
#include <QFont>

namespace talvine {

class AnimationController;

class NavButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { bottom, sideExtended, sideRail };

    NavButton(const AppBottomNavItem& item, Shape shape, QWidget* parent = nullptr);

    const AppBottomNavItem& item() const { return m_item; }
    Shape shape() const { return m_shape; }
    void setShape(Shape shape);

    // Shows the item as selected; animate false jumps to the new look.
    void setItemSelected(bool selected, bool animate = true);
    bool isItemSelected() const { return m_selected; }
    // The pressed flag, as the press feedback sees it.
    bool isPressedState() const { return m_pressed; }

    // The look at this moment: 0 unselected .. 1 selected (curved), the content's scale, the
    // label's colour and the overlay of the ink surface (transparent when there is none).
    qreal selectionProgress() const;
    qreal contentScale() const;
    QColor labelColor() const;
    QColor overlayColor() const;
    QFont labelFont() const;

    // The scale a button rests at: pressed, selected or not.
    static qreal targetScale(Shape shape, bool pressed, bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setPressedState(bool pressed);
    void animateScale();
    qreal radius() const;

    AppBottomNavItem m_item;
    Shape m_shape;
    bool m_selected = false;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_keyboardFocus = false;
    AnimationController* m_selection;
    AnimationController* m_scale;
    qreal m_scaleFrom = 0.98;
    qreal m_scaleTo = 0.98;
};

}  // namespace talvine
