#pragma once

#include "state/async_value.h"
#include "state/override.h"
#include "state/provider_base.h"
#include "state/provider_container.h"
#include "state/provider_element.h"
#include "state/stream.h"

#include <functional>
#include <memory>

namespace talvine::state {

class Ref;

// State of a stream provider: loading (keeping the last data) until the stream's first event,
// then the latest event as data, or the latest error. A builder that throws is retried like a
// failing future.
template <class T> class StreamElement : public ProviderElementBase {
public:
    using Builder = std::function<Stream<T>(Ref&)>;

    StreamElement(ProviderContainer& container, const ProviderBase& provider, std::shared_ptr<const Builder> builder)
        : ProviderElementBase(container, provider), m_builder(std::move(builder))
    {}

    AsyncValue<T> value() const { return m_state; }

protected:
    void build(const std::shared_ptr<Ref>& ref) override
    {
        setState(AsyncValue<T>::loading().withPrevious(m_state));
        Stream<T> stream;
        try {
            stream = (*m_builder)(*ref);
        } catch (...) {
            auto batch = openBatch();
            if (!retryAfterFailure(ref, std::current_exception()))
                setState(AsyncValue<T>::error(std::current_exception()).withPrevious(m_state));
            return;
        }
        m_subscription = stream.listen(
            [this](const T& event) {
                auto batch = openBatch();
                setState(AsyncValue<T>::data(event));
            },
            [this](const std::exception_ptr& error) {
                auto batch = openBatch();
                setState(AsyncValue<T>::error(error).withPrevious(m_state));
            });
    }

    void release() override { m_subscription.cancel(); }

private:
    void setState(AsyncValue<T> next)
    {
        if (next == m_state)
            return;
        m_state = std::move(next);
        valueChanged();
    }

    std::shared_ptr<const Builder> m_builder;
    StreamSubscription m_subscription;
    AsyncValue<T> m_state;
};

// A provider whose builder returns a Stream<T>: `Stream<T> build(Ref&)`; its value is the latest
// event as AsyncValue<T>. Release what the stream needs with ref.onDispose().
template <class T> class StreamProvider : public ProviderBase {
public:
    using Value = AsyncValue<T>;
    using Data = T;
    using Element = StreamElement<T>;
    using Builder = typename Element::Builder;
    template <class Key> using FamilyBuilder = std::function<Stream<T>(Ref&, const Key&)>;

    explicit StreamProvider(Builder builder, Lifetime lifetime = Lifetime::persistent,
                            const FamilyBase* family = nullptr)
        : ProviderBase(lifetime, family), m_builder(std::make_shared<const Builder>(std::move(builder)))
    {}

    std::unique_ptr<ProviderElementBase> createElement(ProviderContainer& container) const override
    {
        return makeElement(container, *this, m_builder);
    }

    Override overrideWith(Builder builder) const
    {
        auto shared = std::make_shared<const Builder>(std::move(builder));
        return Override(this, [shared](ProviderContainer& container, const ProviderBase& provider) {
            return makeElement(container, provider, shared);
        });
    }

    static std::unique_ptr<ProviderElementBase> makeElement(ProviderContainer& container, const ProviderBase& provider,
                                                            std::shared_ptr<const Builder> builder)
    {
        return std::make_unique<Element>(container, provider, std::move(builder));
    }
    template <class Key> static Builder bind(std::shared_ptr<const FamilyBuilder<Key>> builder, Key key)
    {
        return [builder, key = std::move(key)](Ref& ref) { return (*builder)(ref, key); };
    }

private:
    std::shared_ptr<const Builder> m_builder;
};

}  // namespace talvine::state
