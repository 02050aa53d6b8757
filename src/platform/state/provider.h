#pragma once

#include "state/built_provider.h"

#include <functional>
#include <memory>
#include <optional>

namespace talvine::state {

class Ref;

// State of a plain provider: the value its builder returned, or the error it threw.
template <class T> class PlainElement : public ProviderElementBase {
public:
    using Builder = std::function<T(Ref&)>;

    PlainElement(ProviderContainer& container, const ProviderBase& provider, std::shared_ptr<const Builder> builder)
        : ProviderElementBase(container, provider), m_builder(std::move(builder))
    {}

    // The value; rethrows the build's error.
    T value() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }

protected:
    void build(const std::shared_ptr<Ref>& ref) override
    {
        try {
            T next = (*m_builder)(*ref);
            const bool hadError = m_error != nullptr;
            m_error = nullptr;
            if constexpr (requires(const T& a) { a == a; }) {
                if (!hadError && m_value && *m_value == next)
                    return;
            }
            m_value = std::move(next);
        } catch (...) {
            m_error = std::current_exception();
        }
        valueChanged();
    }

private:
    std::shared_ptr<const Builder> m_builder;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

// A provider whose builder computes a value synchronously: `T build(Ref&)`. Its watchers are
// notified when a rebuild gives a different value (compared with == when T has it).
template <class T> class Provider : public BuiltProvider<PlainElement<T>> {
public:
    using Value = T;
    template <class Key> using FamilyBuilder = std::function<T(Ref&, const Key&)>;
    using BuiltProvider<PlainElement<T>>::BuiltProvider;

    Override overrideWithValue(T value) const
    {
        return this->overrideWith([value](Ref&) { return value; });
    }
};

}  // namespace talvine::state
