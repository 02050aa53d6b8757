/*
 * Runs one callback when a widget is shown or moved to another parent, and another when the window
 * it sits in is resized. The constructor filters the widget's own events, and follow() moves a
 * second filter from window to window as the widget's window changes. The follower is a child of
 * the widget, so it is deleted along with it.
 */
#include "shared/widgets/layout/window_resize_follower.h"

#include <QEvent>

namespace talvine {

WindowResizeFollower::WindowResizeFollower(QWidget* widget, std::function<void()> onPlaced,
                                           std::function<void()> onWindowResized)
    : QObject(widget), m_widget(widget), m_onPlaced(std::move(onPlaced)), m_onWindowResized(std::move(onWindowResized))
{
    widget->installEventFilter(this);
    // Already shown: no Show event is coming.
    if (widget->isVisible())
        follow(widget->window());
}

WindowResizeFollower* WindowResizeFollower::cover(QWidget* overlay)
{
    auto fit = [overlay] {
        if (QWidget* window = overlay->parentWidget())
            overlay->setGeometry(window->rect());
    };
    fit();
    return new WindowResizeFollower(overlay, fit, fit);
}

void WindowResizeFollower::follow(QWidget* window)
{
    if (window == m_window)
        return;
    // A top-level widget is its own window and already carries the filter from the constructor, so
    // its filter is neither removed here nor installed a second time.
    if (m_window && m_window != m_widget)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window && m_window != m_widget)
        m_window->installEventFilter(this);
}

bool WindowResizeFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)) {
        follow(m_widget->window());
        m_onPlaced();
    } else if (watched == m_window && watched != m_widget && event->type() == QEvent::Resize) {
        m_onWindowResized();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace talvine
