#pragma once

#include "state/async_element.h"
#include "state/async_value.h"
#include "state/built_provider.h"
#include "state/stream.h"

#include <functional>
#include <memory>

namespace talvine::state {

class Ref;

// State of a stream provider: loading (keeping the last data) until the stream's first event,
// then the latest event as data, or the latest error. A builder that throws is retried like a
// failing future.
template <class T> class StreamElement : public AsyncElement<T, std::function<Stream<T>(Ref&)>> {
public:
    using Base = AsyncElement<T, std::function<Stream<T>(Ref&)>>;
    using Base::Base;

protected:
    void build(const std::shared_ptr<Ref>& ref) override
    {
        this->setState(AsyncValue<T>::loading().withPrevious(this->m_state));
        Stream<T> stream;
        try {
            stream = (*this->m_builder)(*ref);
        } catch (...) {
            auto batch = this->openBatch();
            if (!this->retryAfterFailure(ref, std::current_exception()))
                this->setState(AsyncValue<T>::error(std::current_exception()).withPrevious(this->m_state));
            return;
        }
        m_subscription = stream.listen(
            [this](const T& event) {
                auto batch = this->openBatch();
                this->setState(AsyncValue<T>::data(event));
            },
            [this](const std::exception_ptr& error) {
                auto batch = this->openBatch();
                this->setState(AsyncValue<T>::error(error).withPrevious(this->m_state));
            });
    }

    void release() override { m_subscription.cancel(); }

private:
    StreamSubscription m_subscription;
};

// A provider whose builder returns a Stream<T>: `Stream<T> build(Ref&)`; its value is the latest
// event as AsyncValue<T>. Release what the stream needs with ref.onDispose().
template <class T> class StreamProvider : public BuiltProvider<StreamElement<T>> {
public:
    using Value = AsyncValue<T>;
    using Data = T;
    template <class Key> using FamilyBuilder = std::function<Stream<T>(Ref&, const Key&)>;
    using BuiltProvider<StreamElement<T>>::BuiltProvider;
};

}  // namespace talvine::state
