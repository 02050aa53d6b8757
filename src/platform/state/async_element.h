#pragma once

#include "state/async_value.h"
#include "state/provider_element.h"

#include <memory>

namespace talvine::state {

// What the elements of the asynchronous provider kinds (future, stream) share: the builder
// `B` and the state as an AsyncValue<T>, whose watchers hear of it only when it changes.
template <class T, class B> class AsyncElement : public ProviderElementBase {
public:
    using Builder = B;

    AsyncElement(ProviderContainer& container, const ProviderBase& provider, std::shared_ptr<const Builder> builder)
        : ProviderElementBase(container, provider), m_builder(std::move(builder))
    {}

    AsyncValue<T> value() const { return m_state; }

protected:
    void setState(AsyncValue<T> next)
    {
        if (next == m_state)
            return;
        m_state = std::move(next);
        valueChanged();
    }

    std::shared_ptr<const Builder> m_builder;
    AsyncValue<T> m_state;
};

}  // namespace talvine::state
