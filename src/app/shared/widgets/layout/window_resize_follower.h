#pragma once

// Follows the window a widget sits in, for layouts that depend on the window's width (the
// breakpoints): `onPlaced` runs when the widget is shown or moved to another parent (its window
// may then be another one), `onWindowResized` when that window is resized. A top-level widget
// gets its own resizes through resizeEvent, so they are not reported here.
//
//   new WindowResizeFollower(this, [this] { place(); }, [this] { place(); });
//   WindowResizeFollower::cover(viewer);     // an overlay opened on a window stays over all of it

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace talvine {

class WindowResizeFollower : public QObject {
public:
    WindowResizeFollower(QWidget* widget, std::function<void()> onPlaced, std::function<void()> onWindowResized);

    // Keeps `overlay`, a child of a window, over the whole of that window: now and whenever the
    // window is resized. The follower lives as long as the overlay.
    static WindowResizeFollower* cover(QWidget* overlay);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* window);

    QWidget* m_widget;
    QPointer<QWidget> m_window;
    std::function<void()> m_onPlaced;
    std::function<void()> m_onWindowResized;
};

}  // namespace talvine
