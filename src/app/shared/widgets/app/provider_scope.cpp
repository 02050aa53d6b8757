/*
 * Hosts a single child widget in a margin-free column and holds a ProviderContainer built from the
 * given options. Lookups walk up the parent chain to the nearest enclosing scope.
 */
#include "shared/widgets/app/provider_scope.h"

#include <QVBoxLayout>

namespace talvine {

ProviderScope::ProviderScope(state::ContainerOptions options, QWidget* parent)
    : QWidget(parent), m_container(std::move(options))
{
    setObjectName(QStringLiteral("ProviderScope"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

ProviderScope::~ProviderScope()
{
    // The tracked child is deleted first, then any remaining direct child widgets, before the
    // container goes.
    delete m_child.data();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void ProviderScope::setChild(QWidget* child)
{
    // Passing the current child again returns early, so it is neither deleted nor added twice.
    if (m_child == child)
        return;
    delete m_child.data();
    m_child = child;
    if (child)
        layout()->addWidget(child);
}

ProviderScope* ProviderScope::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // The walk starts at the widget itself, so a scope finds itself.
        if (auto* scope = dynamic_cast<const ProviderScope*>(w))
            return const_cast<ProviderScope*>(scope);
    }
    return nullptr;
}

state::ProviderContainer* ProviderScope::containerOf(const QWidget* widget)
{
    ProviderScope* scope = of(widget);
    return scope ? &scope->container() : nullptr;
}

}  // namespace talvine
