/*
 * Defers a container callback until a widget sits under a ProviderScope, then runs it once. A
 * ScopeBinder, parented to the widget, filters its events: a parent change looks for a scope among
 * the ancestors only, and a show also accepts what ProviderScope::of answers. Binding removes the
 * filter and schedules the binder's deletion before the callback runs.
 */
#include "shared/widgets/app/provider_scope_binding.h"

#include "shared/widgets/app/provider_scope.h"

#include <QEvent>

namespace talvine {
namespace {

// Starts at the parent, unlike ProviderScope::of, so a widget that is itself a scope is bound to
// the one above it.
ProviderScope* enclosingScope(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* scope = dynamic_cast<const ProviderScope*>(w))
            return const_cast<ProviderScope*>(scope);
    }
    return nullptr;
}

class ScopeBinder : public QObject {
public:
    ScopeBinder(QWidget* widget, std::function<void(state::ProviderContainer&)> bind)
        : QObject(widget), m_widget(widget), m_bind(std::move(bind))
    {
        widget->installEventFilter(this);
    }

    // Binds to the scope above the widget (or, with `anyScope`, to the one ProviderScope::of
    // answers); the binder goes once it has bound.
    bool tryBind(bool anyScope)
    {
        ProviderScope* scope = anyScope ? ProviderScope::of(m_widget) : enclosingScope(m_widget);
        if (!scope)
            return false;
        m_widget->removeEventFilter(this);
        const auto bind = std::move(m_bind);
        // Deferred deletion because this can run from inside eventFilter, on the binder's own
        // call.
        deleteLater();
        bind(scope->container());
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && m_bind) {
            if (event->type() == QEvent::ParentChange)
                tryBind(false);
            else if (event->type() == QEvent::Show)
                tryBind(true);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
    std::function<void(state::ProviderContainer&)> m_bind;
};

}  // namespace

void bindToProviderScope(QWidget* widget, std::function<void(state::ProviderContainer&)> bind)
{
    auto* binder = new ScopeBinder(widget, std::move(bind));
    // When a scope is already above the widget, the callback runs here, before this returns.
    binder->tryBind(false);
}

}  // namespace talvine
