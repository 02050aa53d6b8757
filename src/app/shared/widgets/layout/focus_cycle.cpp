/*
 * Collects the focusable, visible, enabled widgets under a scope, orders them by the window's
 * focus chain, and moves focus one step round that ring.
 */
#include "shared/widgets/layout/focus_cycle.h"

#include <QApplication>
#include <QWidget>

namespace talvine {

bool cycleFocusWithin(QWidget* scope, bool next)
{
    QList<QWidget*> chain;
    for (QWidget* w : scope->findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(scope) && w->isEnabled() && !w->focusProxy())
            chain.append(w);
    }
    if (chain.isEmpty())
        return true;
    // Keep the window's tab order among them.
    QList<QWidget*> ordered;
    QWidget* start = chain.first();
    QWidget* w = start;
    // The walk starts at the first candidate and ends when the chain loops back or every candidate
    // is found; if some were never reached, the findChildren order is used instead.
    do {
        if (chain.contains(w))
            ordered.append(w);
        w = w->nextInFocusChain();
    } while (w && w != start && ordered.size() < chain.size());
    if (ordered.size() != chain.size())
        ordered = chain;
    const int current = int(ordered.indexOf(QApplication::focusWidget()));
    const int count = int(ordered.size());
    // With no candidate focused, Tab goes to the first and Shift+Tab to the last. Backwards adds
    // count-1 to avoid a negative modulo: count 4, current 0 gives 3.
    const int target = current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    ordered[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace talvine
