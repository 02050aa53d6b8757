#pragma once

// The provider container: state shared by screens, built on demand from global descriptors.
//
//   #include "state/provider_container.h"
//   #include "state/provider.h"           // Provider<T>          T build(Ref&)
//   #include "state/future_provider.h"    // FutureProvider<T>    QCoro::Task<T> build(Ref&) -> AsyncValue<T>
//   #include "state/stream_provider.h"    // StreamProvider<T>    Stream<T> build(Ref&)      -> AsyncValue<T>
//   #include "state/notifier_provider.h"  // NotifierProvider<N>  N : Notifier<State>
//   #include "state/family.h"             // Family<Key, Kind>
//
//   using namespace talvine::state;
//
//   // A plain provider, never disposed:
//   inline const Provider<SupabaseClient*> supabaseClientProvider{[](Ref&) { return &supabaseClient(); }};
//
//   // A future provider (coroutine builder; keep captures out of coroutine lambdas):
//   inline const FutureProvider<QJsonObject> userProfileProvider{[](Ref& ref) -> QCoro::Task<QJsonObject> {
//       SupabaseClient* client = ref.watch(supabaseClientProvider);
//       co_return co_await fetchProfile(*client);
//   }};
//
//   // A family: one instance per distinct key (the key needs == and std::hash or qHash),
//   // auto-disposed, kept alive from its first build until invalidated:
//   inline const Family<WorkerJobFilter, FutureProvider<QList<QJsonObject>>> workerJobsProvider{
//       [](Ref& ref, const WorkerJobFilter& filter) -> QCoro::Task<QList<QJsonObject>> {
//           ref.keepAlive();
//           const QSet<QString> saved = co_await ref.watchFuture(workerSavedJobIdsProvider);
//           co_return co_await queryJobs(filter, saved);
//       },
//       Lifetime::autoDispose};
//   //   ref.watch(workerJobsProvider(filter)); container.invalidate(workerJobsProvider);  // whole family
//
//   // A notifier provider: an object with state and methods; setState() notifies watchers.
//   class LocaleNotifier : public Notifier<std::optional<QLocale>> {
//   public:
//       std::optional<QLocale> build(Ref& ref) override { startRestore(); return std::nullopt; }
//       QCoro::Task<void> setLocale(QLocale locale) { ...; setState(locale); }
//   };
//   inline const NotifierProvider<LocaleNotifier> localeProvider;
//   //   container.read(localeProvider) -> state;  container.read(localeProvider.notifier()).setLocale(l);
//
//   // A widget watching a provider: the subscription ends when the owner (here the widget) goes.
//   container.listen(userProfileProvider, this, [this](const AsyncValue<QJsonObject>& profile) {
//       if (const QJsonObject* row = profile.value()) m_name->setText(row->value("full_name").toString());
//       m_spinner->setVisible(profile.isLoading());
//   }, {.fireImmediately = true});
//
//   // Widget tests: a container with overrides; a ManualClock (clock/manual_clock.h) made first
//   // moves the retry waits by hand.
//   ProviderContainer container({.overrides = {userProfileProvider.overrideWithValue(QJsonObject{})}});
//
// Semantics: ref.watch() rebuilds the watcher when the watched value changes (upstream first, each
// provider once per change); ref.read() adds no dependency; invalidate() disposes the current
// state (onDispose callbacks, in registration order) and rebuilds at once when listened, else on
// the next read; a build whose result arrives after a newer build started is dropped; a failing
// build is retried by the container's RetryPolicy (default: 10 retries, 200 ms doubling up to
// 6400 ms, waited on Clock::instance()) while watchers see loading; readFuture(provider,
// {.singleTry = true}) ends with a failed try's error instead. Single-threaded: everything runs
// on the UI thread.

#include "state/override.h"
#include "state/provider_base.h"
#include "state/provider_element.h"
#include "state/provider_subscription.h"
#include "state/ref.h"
#include "state/retry_policy.h"

#include <QObject>
#include <coroutine>
#include <queue>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace talvine::state {

struct ContainerOptions {
    std::vector<Override> overrides;
    // When to try a failed build again; defaultRetryPolicy() when none is given.
    RetryPolicy retry;
};

struct ReadOptions {
    // Ends with the error of the provider's current try instead of waiting for the retries the
    // container's policy makes for its other readers (a retry waiting for its time runs at once
    // for this read). The provider goes on retrying.
    bool singleTry = false;
};

struct ListenOptions {
    // Calls the callback once at once with the current value.
    bool fireImmediately = false;
};

namespace detail {

// Groups the work one outside call causes; when the outermost scope ends the container rebuilds
// what became dirty (upstream first) and disposes what lost its last listener.
class BatchScope {
public:
    explicit BatchScope(ProviderContainer& container);
    ~BatchScope();
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    ProviderContainer* m_container;
};

// Wakes a coroutine waiting for the next change of a provider.
struct ChangeSignal {
    std::coroutine_handle<> waiting;
    bool pending = false;
    bool closed = false;
    std::exception_ptr failedTry;
    void fire()
    {
        pending = true;
        if (waiting)
            std::exchange(waiting, {}).resume();
    }
};

// The awaiting coroutine keeps the signal alive. (A shared_ptr member would be released twice:
// g++ 12 destroys the members of an aggregate made in a co_await operand once too often.)
struct NextChange {
    ChangeSignal* signal;
    bool await_ready() const noexcept { return signal->pending || signal->closed; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { signal->waiting = handle; }
    void await_resume() const noexcept { signal->pending = false; }
};

}  // namespace detail

class ProviderContainer {
public:
    explicit ProviderContainer(ContainerOptions options = {});
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The current value of `provider` (built first when needed). A plain or notifier provider
    // whose build threw rethrows that error.
    template <class P> typename P::Value read(const P& provider);
    template <class N> N& read(const NotifierOf<N>& notifier);
    // Waits until the asynchronous `provider` has data and answers it; its final error is thrown.
    template <class P> QCoro::Task<typename P::Data> readFuture(const P& provider, ReadOptions options = {});

    // Disposes the provider's current state; it is rebuilt at once when something listens to it,
    // else on the next read (an auto-disposed one without listeners simply goes).
    void invalidate(const ProviderBase& provider);
    // Invalidates every instance of the family that exists in this container.
    void invalidate(const FamilyBase& family);
    // Invalidates and reads again.
    template <class P> typename P::Value refresh(const P& provider)
    {
        invalidate(provider);
        return read(provider);
    }

    // Calls `callback` with the new value whenever the provider's value changes, until `owner`
    // is destroyed or the subscription is closed. `owner` may be null (close() ends it then).
    template <class P, class F>
    ProviderSubscription listen(const P& provider, QObject* owner, F&& callback, ListenOptions options = {});

    // Whether the provider has state in this container now.
    bool exists(const ProviderBase& provider) const { return m_elements.count(&provider) != 0; }
    // The provider's state record, or nullptr (for inspection in tests).
    const ProviderElementBase* elementOf(const ProviderBase& provider) const;
    int elementCount() const { return int(m_elements.size()); }

    const RetryPolicy& retryPolicy() const { return m_retry; }

    // Expires with the container: work that may outlive it (a request in flight) checks it
    // before it touches the container.
    std::weak_ptr<void> aliveToken() const { return m_alive; }

private:
    friend class ProviderElementBase;
    friend class Ref;
    friend class ProviderSubscription;
    friend class detail::BatchScope;

    struct QueueEntry {
        int height;
        quint64 seq;
        ProviderElementBase* element;
        bool operator>(const QueueEntry& other) const
        {
            return height != other.height ? height > other.height : seq > other.seq;
        }
    };

    ProviderElementBase* find(const ProviderBase& provider) const;
    // The provider's element, created and built when missing, rebuilt when dirty.
    ProviderElementBase* obtain(const ProviderBase& provider);
    std::shared_ptr<detail::ListenerRecord> addListenerRecord(ProviderElementBase* element, QObject* owner,
                                                              std::function<void()> onChange,
                                                              std::function<void()> onClosed,
                                                              std::function<void(const std::exception_ptr&)> onTryFailed
                                                              = {});
    void invalidateElement(ProviderElementBase* element);
    void dispose(ProviderElementBase* element);
    bool shouldDispose(const ProviderElementBase* element) const;
    void enqueue(ProviderElementBase* element);
    void addDisposeCandidate(ProviderElementBase* element);
    void addDeferredCandidate(const ProviderBase* provider);
    void processDeferredCandidates();
    void beginBatch() { ++m_batchDepth; }
    void endBatch();
    bool tearingDown() const { return m_tearingDown; }

    std::unordered_map<const void*, Override::ElementFactory> m_overrides;
    std::unordered_map<const ProviderBase*, std::unique_ptr<ProviderElementBase>> m_elements;
    std::unordered_map<const FamilyBase*, std::vector<ProviderElementBase*>> m_families;
    std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<QueueEntry>> m_queue;
    std::vector<ProviderElementBase*> m_disposeCandidates;
    std::vector<const ProviderBase*> m_deferredCandidates;
    std::vector<std::unique_ptr<ProviderElementBase>> m_graveyard;
    RetryPolicy m_retry;
    std::shared_ptr<int> m_alive;
    std::unique_ptr<QObject> m_context;
    quint64 m_queueSeq = 0;
    int m_batchDepth = 0;
    bool m_deferredScheduled = false;
    bool m_tearingDown = false;
};

// ---- templates ----

template <class P> typename P::Value ProviderContainer::read(const P& provider)
{
    detail::BatchScope batch(*this);
    return static_cast<typename P::Element*>(obtain(provider))->value();
}

template <class P> QCoro::Task<typename P::Data> ProviderContainer::readFuture(const P& provider, ReadOptions options)
{
    auto signal = std::make_shared<detail::ChangeSignal>();
    ProviderSubscription subscription;
    {
        detail::BatchScope batch(*this);
        ProviderElementBase* element = obtain(provider);
        std::function<void(const std::exception_ptr&)> onTryFailed;
        if (options.singleTry) {
            onTryFailed = [signal](const std::exception_ptr& error) {
                signal->failedTry = error;
                signal->fire();
            };
        }
        subscription = ProviderSubscription(addListenerRecord(
            element, nullptr, [signal]() { signal->fire(); },
            [signal]() {
                signal->closed = true;
                signal->fire();
            },
            std::move(onTryFailed)));
        if (options.singleTry)
            element->retryNow();
    }
    for (;;) {
        if (signal->closed)
            throw std::runtime_error("the provider was disposed while awaited");
        if (signal->failedTry) {
            subscription.close();
            std::rethrow_exception(signal->failedTry);
        }
        auto value = read(provider);
        if (value.hasData()) {
            subscription.close();
            co_return *value.value();
        }
        if (value.hasError()) {
            subscription.close();
            value.rethrowError();
        }
        co_await detail::NextChange{signal.get()};
    }
}

template <class P, class F>
ProviderSubscription ProviderContainer::listen(const P& provider, QObject* owner, F&& callback, ListenOptions options)
{
    using Value = typename P::Value;
    using Element = typename P::Element;
    detail::BatchScope batch(*this);
    auto* element = static_cast<Element*>(obtain(provider));
    auto cb = std::make_shared<std::function<void(const Value&)>>(std::forward<F>(callback));
    auto record = addListenerRecord(element, owner, [element, cb]() { (*cb)(element->value()); }, {});
    if (options.fireImmediately)
        (*cb)(element->value());
    return ProviderSubscription(record);
}

template <class P> typename P::Value Ref::watch(const P& provider)
{
    return static_cast<typename P::Element*>(watchElement(provider))->value();
}

template <class P> typename P::Value Ref::read(const P& provider)
{
    return static_cast<typename P::Element*>(readElement(provider))->value();
}

template <class P> QCoro::Task<typename P::Data> Ref::watchFuture(const P& provider)
{
    watchElement(provider);
    return container().readFuture(provider);
}

template <class P> QCoro::Task<typename P::Data> Ref::readFuture(const P& provider)
{
    return container().readFuture(provider);
}

}  // namespace talvine::state
