#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace talvine::state {

class Ref;
template <class N> class NotifierElement;

// Untyped part of a notifier: its link to the provider state it belongs to.
class NotifierBase : public QObject {
public:
    // False once the provider was invalidated or disposed (a fresh notifier replaces this one).
    // Check it after every co_await in a notifier's coroutine, with a QPointer to the notifier:
    // a notifier that is no longer mounted is deleted at the next turn of the event loop.
    bool mounted() const { return m_ref != nullptr; }

protected:
    // The Ref of the build that made this notifier; throws std::logic_error once unmounted.
    Ref& ref() const
    {
        if (!m_ref)
            throw std::logic_error("the notifier is no longer mounted");
        return *m_ref;
    }

private:
    template <class N> friend class NotifierElement;
    std::shared_ptr<Ref> m_ref;
};

// An object with state and methods, the value of a NotifierProvider. build() gives the initial
// state; setState() replaces it and notifies the watchers (not when equal by ==). Each build of
// the provider (first use, invalidation, change of what build() watches) makes a new notifier.
template <class S> class Notifier : public NotifierBase {
public:
    using State = S;

    virtual S build(Ref& ref) = 0;

    const S& state() const
    {
        if (!m_state)
            throw std::logic_error("the notifier's state is read before its build");
        return *m_state;
    }

protected:
    void setState(S next)
    {
        if constexpr (requires(const S& a) { a == a; }) {
            if (m_state && *m_state == next)
                return;
        }
        m_state = std::move(next);
        if (m_onChange)
            m_onChange();
    }

private:
    template <class N> friend class NotifierElement;
    std::optional<S> m_state;
    std::function<void()> m_onChange;
};

}  // namespace talvine::state
