/*
 * Moves keyboard focus out of a page that leaves and back into the page shown.
 */
#include "router/page_focus.h"

#include <QApplication>
#include <QWidget>

namespace talvine::router {

bool releaseFocus(QWidget* page)
{
    QWidget* focused = QApplication::focusWidget();
    // Focus elsewhere in the window, or no focus at all, is left alone.
    if (!page || !focused || (focused != page && !page->isAncestorOf(focused)))
        return false;
    focused->clearFocus();
    return true;
}

void restoreFocus(QWidget* page)
{
    if (!page)
        return;
    QWidget* last = page->focusWidget();
    // Only a visible, enabled, focusable descendant other than the page itself takes the focus
    // back.
    if (last && last != page && page->isAncestorOf(last) && last->isVisible() && last->isEnabled()
        && last->focusPolicy() != Qt::NoFocus)
        last->setFocus(Qt::OtherFocusReason);
}

}  // namespace talvine::router
