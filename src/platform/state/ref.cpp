/*
 * Ref's members forward to the container once its alive token shows it still exists. Those that
 * concern the Ref's own build check m_element, so a stale Ref adds no dependency and keeps nothing
 * alive.
 */
#include "state/ref.h"

#include "state/provider_container.h"

namespace talvine::state {

ProviderContainer& Ref::container() const
{
    // An expired token means the container was destroyed and m_container would dangle.
    if (m_alive.expired())
        throw std::logic_error("the provider container is gone");
    return *m_container;
}

ProviderElementBase* Ref::watchElement(const ProviderBase& provider)
{
    ProviderContainer& owner = container();
    ProviderElementBase* element = owner.obtain(provider);
    // A stale Ref still returns the element but links no dependency.
    if (m_element)
        m_element->addDependency(element);
    return element;
}

ProviderElementBase* Ref::readElement(const ProviderBase& provider)
{
    return container().obtain(provider);
}

void Ref::invalidate(const ProviderBase& provider)
{
    container().invalidate(provider);
}

void Ref::invalidate(const FamilyBase& family)
{
    container().invalidate(family);
}

void Ref::invalidateSelf()
{
    if (m_element)
        container().invalidate(m_element->provider());
}

void Ref::keepAlive()
{
    // Has no effect once this build is stale.
    if (m_element)
        m_element->m_keptAlive = true;
}

void Ref::onDispose(std::function<void()> callback)
{
    if (m_element)
        m_element->m_disposeCallbacks.push_back(std::move(callback));
    else if (callback)
        callback();  // this build is already over: release at once
}

}  // namespace talvine::state
