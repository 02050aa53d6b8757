/*
 * Holds the notifier object a NotifierProvider builds and wires it to the container. Each build
 * makes a fresh notifier from the builder, gives it the build's Ref, runs its build() for the
 * initial state and hooks its setState() to notify watchers inside a batch. release() unmounts the
 * notifier and frees it, keeping its last state so the next build can skip notifying when the
 * state comes out equal. NotifierOf is a handle that lets read() answer the object itself instead
 * of its state.
 */
#pragma once

#include "state/built_provider.h"
#include "state/notifier.h"

#include <functional>
#include <memory>
#include <optional>

namespace talvine::state {

// State of a notifier provider: the notifier object made by the last build.
template <class N> class NotifierElement : public ProviderElementBase {
public:
    using State = typename N::State;
    using Builder = std::function<std::unique_ptr<N>()>;

    NotifierElement(ProviderContainer& container, const ProviderBase& provider, std::shared_ptr<const Builder> builder)
        : ProviderElementBase(container, provider), m_builder(std::move(builder))
    {}
    // The element owns m_notifier; release() nulls it after handing it off, so this deletes only a
    // notifier that is still mounted.
    ~NotifierElement() override { delete m_notifier; }

    State value() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return m_notifier->state();
    }
    N& notifier() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_notifier;
    }

protected:
    void build(const std::shared_ptr<Ref>& ref) override
    {
        // The state saved by release() is taken once and cleared, so it is compared only with the
        // first state built after that release.
        std::optional<State> previous = std::move(m_previous);
        m_previous.reset();
        m_error = nullptr;
        try {
            std::unique_ptr<N> made = (*m_builder)();
            // m_ref is set before build() runs, so ref() works inside the notifier's build.
            made->m_ref = ref;
            // The element takes ownership before build() runs, so a build() that throws still
            // leaves the notifier for release() or the destructor to free.
            m_notifier = made.release();
            State initial = m_notifier->build(*ref);
            m_notifier->m_state = std::move(initial);
            // The hook is installed only after the initial state is stored, so setState() inside
            // build() does not notify, and build()'s return value then replaces that state.
            m_notifier->m_onChange = [this]() {
                // Each later setState() opens its own batch, so whatever it makes dirty settles
                // when the call ends.
                auto batch = openBatch();
                valueChanged();
            };
        } catch (...) {
            m_error = std::current_exception();
        }
        // Example: state 3 before invalidation and 3 again after the rebuild means no
        // notification; an error, no saved state or a State without == always notifies.
        if constexpr (requires(const State& a) { a == a; }) {
            if (!m_error && previous && m_notifier->m_state && *previous == *m_notifier->m_state)
                return;
        }
        valueChanged();
    }

    void release() override
    {
        if (!m_notifier)
            return;
        m_previous = m_notifier->m_state;
        // Once m_ref is cleared, mounted() is false and ref() throws. Once m_onChange is cleared,
        // setState() on the old object changes only its own state.
        m_notifier->m_ref.reset();
        m_notifier->m_onChange = nullptr;
        if (containerTearingDown())
            delete m_notifier;
        else
            m_notifier->deleteLater();  // a notifier method may be running (it can invalidate itself)
        m_notifier = nullptr;
    }

private:
    std::shared_ptr<const Builder> m_builder;
    N* m_notifier = nullptr;
    std::optional<State> m_previous;
    std::exception_ptr m_error;
};

template <class N> class NotifierProvider;

// Reads the notifier object itself: container.read(provider.notifier()).
template <class N> class NotifierOf {
public:
    explicit NotifierOf(const NotifierProvider<N>& provider) : m_provider(&provider) {}
    const NotifierProvider<N>& provider() const { return *m_provider; }

private:
    const NotifierProvider<N>* m_provider;
};

// A provider of a Notifier subclass N; its value is N's state, its notifier() the object. Its
// override builds another notifier (a subclass of N, typically a fake) in that container.
template <class N> class NotifierProvider : public BuiltProvider<NotifierElement<N>> {
public:
    using Value = typename N::State;
    template <class Key> using FamilyBuilder = std::function<std::unique_ptr<N>(const Key&)>;
    using BuiltProvider<NotifierElement<N>>::BuiltProvider;

    // The default builder default-constructs a fresh N for each build.
    explicit NotifierProvider(Lifetime lifetime = Lifetime::persistent)
        : BuiltProvider<NotifierElement<N>>([]() { return std::make_unique<N>(); }, lifetime)
    {}

    NotifierOf<N> notifier() const { return NotifierOf<N>(*this); }
};

template <class N> N& ProviderContainer::read(const NotifierOf<N>& notifier)
{
    // The batch settles whatever obtain() caused before the reference is returned.
    detail::BatchScope batch(*this);
    return static_cast<NotifierElement<N>*>(obtain(notifier.provider()))->notifier();
}

template <class N> N& Ref::read(const NotifierOf<N>& notifier)
{
    return container().read(notifier);
}

}  // namespace talvine::state
