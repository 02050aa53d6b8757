#pragma once

#include "state/async_value.h"
#include "state/override.h"
#include "state/provider_base.h"
#include "state/provider_container.h"
#include "state/provider_element.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace talvine::state {

class Ref;

// State of a future provider. Each build starts as loading (keeping the last data), then holds
// the builder's result; a failure is retried by the container's policy and only the final
// failure shows as an error. A result of a build that is no longer current is dropped.
template <class T> class FutureElement : public ProviderElementBase {
public:
    using Builder = std::function<QCoro::Task<T>(Ref&)>;

    FutureElement(ProviderContainer& container, const ProviderBase& provider, std::shared_ptr<const Builder> builder)
        : ProviderElementBase(container, provider), m_builder(std::move(builder))
    {}

    AsyncValue<T> value() const { return m_state; }

protected:
    void build(const std::shared_ptr<Ref>& ref) override
    {
        setState(AsyncValue<T>::loading().withPrevious(m_state));
        std::optional<QCoro::Task<T>> task;
        try {
            task.emplace((*m_builder)(*ref));
        } catch (...) {
            fail(ref, std::current_exception());
            return;
        }
        drive(std::move(*task), ref, m_builder);
    }

private:
    // Awaits one build; holds the Ref and the builder until the coroutine is over.
    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<Ref> ref,
                                   [[maybe_unused]] std::shared_ptr<const Builder> keep)
    {
        std::optional<T> result;
        std::exception_ptr error;
        try {
            result.emplace(co_await task);
        } catch (...) {
            error = std::current_exception();
        }
        auto* self = static_cast<FutureElement*>(currentElementOf(*ref));
        if (!self)
            co_return;  // stale or disposed: dropped
        if (error)
            self->fail(ref, error);
        else
            self->complete(std::move(*result));
    }

    void complete(T value)
    {
        auto batch = openBatch();
        setState(AsyncValue<T>::data(std::move(value)));
    }

    void fail(const std::shared_ptr<Ref>& ref, const std::exception_ptr& error)
    {
        auto batch = openBatch();
        if (!retryAfterFailure(ref, error))
            setState(AsyncValue<T>::error(error).withPrevious(m_state));
    }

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

// A provider whose builder is a coroutine: `QCoro::Task<T> build(Ref&)`; its value is
// AsyncValue<T>. ref.watchFuture()/container.readFuture() await its data.
template <class T> class FutureProvider : public ProviderBase {
public:
    using Value = AsyncValue<T>;
    using Data = T;
    using Element = FutureElement<T>;
    using Builder = typename Element::Builder;
    template <class Key> using FamilyBuilder = std::function<QCoro::Task<T>(Ref&, const Key&)>;

    explicit FutureProvider(Builder builder, Lifetime lifetime = Lifetime::persistent,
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
    Override overrideWithValue(T value) const
    {
        return overrideWith([value](Ref&) { return ready(value); });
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
    static QCoro::Task<T> ready(T value) { co_return value; }

    std::shared_ptr<const Builder> m_builder;
};

}  // namespace talvine::state
