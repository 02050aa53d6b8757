#pragma once

// The on/off switch of settings rows and profile editors. Like every kit control it shows the
// value its owner gives it: a click asks for the other value (changeRequested) and the owner
// answers with setValue(), so an optimistic toggle can hold or revert it. A disabled switch
// (setEnabled(false), the kit's "no callback") shows the disabled colours and ignores clicks.
//
//   auto* hiring = new AppSwitch(profile.activelyHiring);
//   connect(hiring, &AppSwitch::changeRequested, this, [hiring](bool on) { hiring->setValue(on); save(on); });

#include <QWidget>

namespace talvine {

class AnimationController;

class AppSwitch : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTrackWidth = 52;
    static constexpr int kTrackHeight = 32;
    static constexpr int kMargin = 4;  // room for the press overlay around the thumb

    explicit AppSwitch(bool value = false, QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return m_value; }
    bool isPressed() const { return m_pressed; }

    struct Colors {
        QColor thumb, track, trackOutline, pressOverlay;
    };
    // The colours of the state (press overlay invalid where there is none).
    static Colors colorsFor(const QWidget* context, bool disabled, bool selected, bool pressed);
    // The track inside the widget.
    QRectF trackRect() const;

    QSize sizeHint() const override { return {kTrackWidth + 2 * kMargin, kTrackHeight + 2 * kMargin}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void changeRequested(bool value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_value;
    bool m_pressed = false;
    AnimationController* m_position;
};

}  // namespace talvine
