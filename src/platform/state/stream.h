#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace talvine::state {

// Ends a Stream listener; ending happens when the handle is destroyed or cancel() is called.
class StreamSubscription {
public:
    StreamSubscription() = default;
    explicit StreamSubscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    StreamSubscription(StreamSubscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
    StreamSubscription& operator=(StreamSubscription&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    StreamSubscription(const StreamSubscription&) = delete;
    StreamSubscription& operator=(const StreamSubscription&) = delete;
    ~StreamSubscription() { cancel(); }

    void cancel()
    {
        if (auto cancel = std::exchange(m_cancel, {}))
            cancel();
    }
    bool isActive() const { return bool(m_cancel); }

private:
    std::function<void()> m_cancel;
};

namespace detail {

template <class T> struct StreamCore {
    struct Listener {
        std::function<void(const T&)> onData;
        std::function<void(const std::exception_ptr&)> onError;
        std::function<void()> onDone;
        bool active = true;
    };

    bool replayLatest = false;
    bool closed = false;
    std::optional<T> latest;
    std::vector<std::shared_ptr<Listener>> listeners;

    template <class F> void dispatch(F&& deliver)
    {
        const auto snapshot = listeners;
        for (const auto& listener : snapshot) {
            if (listener->active)
                deliver(*listener);
        }
    }
};

}  // namespace detail

// A broadcast stream of events of T (any number of listeners), fed by a StreamController. A
// default-constructed Stream never yields anything.
template <class T> class Stream {
public:
    Stream() = default;
    explicit Stream(std::shared_ptr<detail::StreamCore<T>> core) : m_core(std::move(core)) {}

    static Stream never() { return Stream(); }

    // Listens to the events. With a controller that replays its latest value, a new listener
    // receives that value at once. The listener ends with the returned handle.
    [[nodiscard]] StreamSubscription listen(std::function<void(const T&)> onData,
                                            std::function<void(const std::exception_ptr&)> onError = {},
                                            std::function<void()> onDone = {}) const
    {
        if (!m_core)
            return StreamSubscription([]() {});
        auto listener = std::make_shared<typename detail::StreamCore<T>::Listener>();
        listener->onData = std::move(onData);
        listener->onError = std::move(onError);
        listener->onDone = std::move(onDone);
        std::weak_ptr<detail::StreamCore<T>> weakCore = m_core;
        // The stream owns its listeners: once it closed (or went) the listener is gone too, and
        // a later cancel must not touch it.
        std::weak_ptr<typename detail::StreamCore<T>::Listener> weakListener = listener;
        StreamSubscription subscription([weakCore, weakListener]() {
            const auto live = weakListener.lock();
            if (!live)
                return;
            live->active = false;
            if (auto core = weakCore.lock()) {
                auto& all = core->listeners;
                for (auto it = all.begin(); it != all.end(); ++it) {
                    if (*it == live) {
                        all.erase(it);
                        break;
                    }
                }
            }
        });
        if (m_core->closed) {
            if (listener->onDone)
                listener->onDone();
            return subscription;
        }
        m_core->listeners.push_back(listener);
        if (m_core->replayLatest && m_core->latest && listener->onData)
            listener->onData(*m_core->latest);
        return subscription;
    }

private:
    std::shared_ptr<detail::StreamCore<T>> m_core;
};

// Source of a Stream: add() sends an event to every listener, addError() an error, close() ends
// the stream (also done when the controller is destroyed).
template <class T> class StreamController {
public:
    explicit StreamController(bool replayLatest = false) : m_core(std::make_shared<detail::StreamCore<T>>())
    {
        m_core->replayLatest = replayLatest;
    }
    ~StreamController() { close(); }
    StreamController(const StreamController&) = delete;
    StreamController& operator=(const StreamController&) = delete;

    Stream<T> stream() const { return Stream<T>(m_core); }

    void add(const T& value)
    {
        if (m_core->closed)
            return;
        if (m_core->replayLatest)
            m_core->latest = value;
        m_core->dispatch([&value](auto& listener) {
            if (listener.onData)
                listener.onData(value);
        });
    }
    void addError(const std::exception_ptr& error)
    {
        if (m_core->closed)
            return;
        m_core->dispatch([&error](auto& listener) {
            if (listener.onError)
                listener.onError(error);
        });
    }
    void close()
    {
        if (m_core->closed)
            return;
        m_core->closed = true;
        m_core->dispatch([](auto& listener) {
            if (listener.onDone)
                listener.onDone();
        });
        m_core->listeners.clear();
    }

    bool isClosed() const { return m_core->closed; }
    bool hasListener() const { return !m_core->listeners.empty(); }
    const std::optional<T>& latest() const { return m_core->latest; }

private:
    std::shared_ptr<detail::StreamCore<T>> m_core;
};

}  // namespace talvine::state
