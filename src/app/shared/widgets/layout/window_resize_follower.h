#pragma once

// Follows the window a widget sits in, for layouts that depend on the window's width (the
// breakpoints): `onPlaced` runs when the widget is shown or moved to another parent (its window
// may then be another one), `onWindowResized` when that window is resized. A top-level widget
// gets its own resizes through resizeEvent, so they are not reported here.
//
//   new WindowResizeFollower(this, [this] { place(); }, [this] { place(); });

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace talvine {

class WindowResizeFollower : public QObject {
public:
    WindowResizeFollower(QWidget* widget, std::function<void()> onPlaced, std::function<void()> onWindowResized);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_widget;
    QPointer<QWidget> m_window;
    std::function<void()> m_onPlaced;
    std::function<void()> m_onWindowResized;
};

}  // namespace talvine
