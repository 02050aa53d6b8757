#pragma once

#include "state/async_element.h"
#include "state/async_value.h"
#include "state/built_provider.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace talvine::state {

class Ref;

// State of a future provider. Each build starts as loading (keeping the last data), then holds
// the builder's result; a failure is retried by the container's policy and only the final
// failure shows as an error. A result of a build that is no longer current is dropped.
template <class T> class FutureElement : public AsyncElement<T, std::function<QCoro::Task<T>(Ref&)>> {
public:
    using Base = AsyncElement<T, std::function<QCoro::Task<T>(Ref&)>>;
    using Base::Base;
    using typename Base::Builder;

protected:
    void build(const std::shared_ptr<Ref>& ref) override
    {
        this->setState(AsyncValue<T>::loading().withPrevious(this->m_state));
        std::optional<QCoro::Task<T>> task;
        try {
            task.emplace((*this->m_builder)(*ref));
        } catch (...) {
            fail(ref, std::current_exception());
            return;
        }
        drive(std::move(*task), ref, this->m_builder);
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
        auto* self = static_cast<FutureElement*>(Base::currentElementOf(*ref));
        if (!self)
            co_return;  // stale or disposed: dropped
        if (error)
            self->fail(ref, error);
        else
            self->complete(std::move(*result));
    }

    void complete(T value)
    {
        auto batch = this->openBatch();
        this->setState(AsyncValue<T>::data(std::move(value)));
    }

    void fail(const std::shared_ptr<Ref>& ref, const std::exception_ptr& error)
    {
        auto batch = this->openBatch();
        if (!this->retryAfterFailure(ref, error))
            this->setState(AsyncValue<T>::error(error).withPrevious(this->m_state));
    }
};

// A provider whose builder is a coroutine: `QCoro::Task<T> build(Ref&)`; its value is
// AsyncValue<T>. ref.watchFuture()/container.readFuture() await its data.
template <class T> class FutureProvider : public BuiltProvider<FutureElement<T>> {
public:
    using Value = AsyncValue<T>;
    using Data = T;
    template <class Key> using FamilyBuilder = std::function<QCoro::Task<T>(Ref&, const Key&)>;
    using BuiltProvider<FutureElement<T>>::BuiltProvider;

    Override overrideWithValue(T value) const
    {
        return this->overrideWith([value](Ref&) { return ready(value); });
    }

private:
    static QCoro::Task<T> ready(T value) { co_return value; }
};

}  // namespace talvine::state
