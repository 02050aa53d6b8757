#pragma once

// The base of the kit's custom tappable surfaces (cards, rows, options, tiles): hover, press and
// keyboard focus tracking, the hover and press ink and the focus ring, activation by a click or
// by Enter, Return or Space, the pointing-hand cursor, the disabled state (setEnabled(false):
// no reaction, arrow cursor, "unavailable" to assistive technology), the kit's press scale, and
// the accessible role, name and state.
//
//   class LanguageTile : public AppClickable {
//   public:
//       LanguageTile() { setInkRadius(19); setCheckable(true); setAccessibleName(title); }
//   protected:
//       void paintEvent(QPaintEvent*) override {
//           QPainter p(this);
//           ... paint the tile ...
//           paintInteraction(p);                   // ink and focus ring over it
//       }
//   };
//   connect(tile, &AppClickable::clicked, this, [this] { choose("en"); });
//
// A surface made with setClickable(false) is a plain widget: no focus, no cursor, no ink, and its
// presses go on to its parent.

#include <QAccessible>
#include <QWidget>

#include <optional>

class QPainter;

namespace talvine {

class AnimationController;
class MotionEffect;

// The kit's keyboard focus ring: 2 px of the primary colour at 0.55, 1 inside `box`.
void paintFocusRing(QPainter& painter, const QWidget* context, const QRectF& box, qreal radius);
// Whether focus that came for `reason` came from the keyboard (the ring shows then).
bool isKeyboardFocusReason(Qt::FocusReason reason);

class AppClickable : public QWidget {
    Q_OBJECT
public:
    explicit AppClickable(QWidget* parent = nullptr);
    ~AppClickable() override;

    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }

    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    // Focus that came from the keyboard (Tab, Backtab, a shortcut): the focus ring shows.
    bool hasVisibleFocus() const;

    // The corner radius of the ink and the ring (0: square corners).
    void setInkRadius(qreal radius);
    qreal inkRadius() const { return m_inkRadius; }

    // The kit's press scale (to 0.96 while pressed). It needs the widget's graphics effect: a
    // surface that has one of its own (glass) goes into a PressScale instead.
    void setPressScale(bool enabled);
    qreal currentScale() const;

    // A checkable surface (a choice) reports its checked state; its role is a radio button.
    void setCheckable(bool checkable);
    bool isCheckable() const { return m_checkable; }
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }

    // Push button unless set; a surface that is not clickable reports a plain group.
    void setAccessibleRole(QAccessible::Role role);
    QAccessible::Role accessibleRole() const;

    // Acts as a tap would; nothing when it is not clickable or disabled.
    void click();

signals:
    void clicked();

protected:
    // The ink of the states; the glass overlays unless a surface has its own.
    virtual QColor hoverInk() const;
    virtual QColor pressInk() const;
    // Paints the ink of the current state and the focus ring over `box` (the whole widget when
    // empty). Subclasses call it at the end of their paintEvent; the base's paintEvent only
    // paints this.
    void paintInteraction(QPainter& painter, const QRectF& box = QRectF()) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool reacts() const { return m_clickable && isEnabled(); }
    void setPressed(bool pressed);
    void refreshCursor();

    bool m_clickable = true;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
    bool m_checkable = false;
    bool m_checked = false;
    qreal m_inkRadius = 0;
    std::optional<QAccessible::Role> m_role;
    AnimationController* m_scale = nullptr;
    MotionEffect* m_scaleEffect = nullptr;
};

}  // namespace talvine
