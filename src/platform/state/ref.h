#pragma once

#include "state/provider_base.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace talvine::state {

class ProviderElementBase;
template <class N> class NotifierOf;

// What a provider's builder receives: access to other providers and to its own lifetime. One Ref
// belongs to one build; once a newer build starts or the provider is disposed it is no longer
// mounted: watch() then no longer adds a dependency and whatever that build produces is dropped.
// It stays valid for the whole run of an asynchronous builder.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // The current value of `provider`; this provider rebuilds whenever that value changes.
    template <class P> typename P::Value watch(const P& provider);
    // The current value of `provider`, without a dependency.
    template <class P> typename P::Value read(const P& provider);
    template <class N> N& read(const NotifierOf<N>& notifier);
    // Waits until the asynchronous `provider` has data (or fails: the error is thrown), watching it.
    template <class P> QCoro::Task<typename P::Data> watchFuture(const P& provider);
    // As watchFuture(), without a dependency.
    template <class P> QCoro::Task<typename P::Data> readFuture(const P& provider);

    void invalidate(const ProviderBase& provider);
    void invalidate(const FamilyBase& family);
    // Rebuilds this provider (its current build becomes stale).
    void invalidateSelf();

    // Keeps an auto-disposed provider after its last listener left, until it is invalidated.
    void keepAlive();
    // Runs `callback` when this build's state goes: at disposal and before every rebuild, in the
    // order of registration.
    void onDispose(std::function<void()> callback);

    // False once a newer build started or the provider was disposed.
    bool mounted() const { return m_element != nullptr; }
    // The container; throws std::logic_error when it is gone.
    ProviderContainer& container() const;

private:
    friend class ProviderElementBase;

    Ref(ProviderElementBase* element, ProviderContainer* container, std::weak_ptr<void> containerAlive)
        : m_element(element), m_container(container), m_alive(std::move(containerAlive))
    {}

    // The element of `provider`, fresh, with a dependency of this build on it when mounted.
    ProviderElementBase* watchElement(const ProviderBase& provider);
    ProviderElementBase* readElement(const ProviderBase& provider);
    ProviderElementBase* element() const { return m_element; }

    ProviderElementBase* m_element;
    ProviderContainer* m_container;
    std::weak_ptr<void> m_alive;
};

}  // namespace talvine::state
