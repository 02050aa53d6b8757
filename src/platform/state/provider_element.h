#pragma once

#include "clock/clock_timer.h"
#include "state/provider_base.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace talvine::state {

class Ref;
class ProviderSubscription;

namespace detail {
struct ListenerRecord;
class BatchScope;
}  // namespace detail

// A provider's state inside one container: its value, whom it watches, who watches it, its
// subscriptions and disposal callbacks. Each provider kind derives its own element; the
// container and Ref drive the shared machinery here.
class ProviderElementBase {
public:
    ProviderElementBase(ProviderContainer& container, const ProviderBase& provider);
    virtual ~ProviderElementBase();
    ProviderElementBase(const ProviderElementBase&) = delete;
    ProviderElementBase& operator=(const ProviderElementBase&) = delete;

    ProviderContainer& container() const { return *m_container; }
    const ProviderBase& provider() const { return *m_provider; }
    bool isDisposed() const { return m_disposed; }
    bool isKeptAlive() const { return m_keptAlive; }
    // Watching providers plus subscriptions.
    int listenerCount() const { return int(m_dependents.size() + m_listeners.size()); }
    bool hasListeners() const { return !m_dependents.empty() || !m_listeners.empty(); }
    // How many builds ran (the first included).
    int buildCount() const { return m_buildCount; }
    // A failed build waits for its retry.
    bool isWaitingToRetry() const { return m_retryTimer.isActive(); }

protected:
    // Runs the kind's builder with `ref` and stores what it gives (through valueChanged()).
    virtual void build(const std::shared_ptr<Ref>& ref) = 0;
    // Lets go of what the last build holds (stream subscription, notifier object). Runs before
    // every rebuild and at disposal, after the onDispose callbacks.
    virtual void release() {}

    // The kind's value changed: dependents rebuild, subscriptions hear of it.
    void valueChanged();
    // A build failed. When the container's retry policy allows another try, schedules the rebuild
    // and answers true (the value stays loading); false means the failure is final.
    bool retryAfterFailure(const std::shared_ptr<Ref>& ref, const std::exception_ptr& error);
    // Opens a batch around a change arriving from outside the container (an async completion):
    // rebuilds and disposals it causes run when the returned scope ends.
    std::unique_ptr<detail::BatchScope> openBatch();
    // The element a build's Ref belongs to while that build is current; nullptr once stale.
    static ProviderElementBase* currentElementOf(const Ref& ref);
    // True while the container destroys everything it holds.
    bool containerTearingDown() const;

private:
    friend class ProviderContainer;
    friend class Ref;
    friend class ProviderSubscription;

    enum class BuildReason { first, rebuild, retry };

    void performBuild(BuildReason reason);
    void ensureFresh();
    void runDisposeCallbacks();
    void detachRef();
    void cancelRetry();
    // Runs the retry that waits for its time now (nothing when none waits).
    void retryNow();
    void addDependency(ProviderElementBase* dependency);
    void removeDependent(ProviderElementBase* dependent);
    void addListener(const std::shared_ptr<detail::ListenerRecord>& record);
    void removeListener(detail::ListenerRecord* record);
    void notifyChange();

    ProviderContainer* m_container;
    const ProviderBase* m_provider;
    std::shared_ptr<Ref> m_ref;
    std::vector<ProviderElementBase*> m_dependencies;
    std::vector<ProviderElementBase*> m_previousDependencies;
    std::vector<ProviderElementBase*> m_dependents;
    std::vector<std::shared_ptr<detail::ListenerRecord>> m_listeners;
    std::vector<std::function<void()>> m_disposeCallbacks;
    ClockTimer m_retryTimer;
    int m_retryCount = 0;
    int m_buildCount = 0;
    int m_height = 0;
    int m_familyIndex = -1;
    quint64 m_queueSeq = 0;
    bool m_disposed = false;
    bool m_dirty = false;
    bool m_queued = false;
    bool m_building = false;
    bool m_changedDuringBuild = false;
    bool m_keptAlive = false;
};

}  // namespace talvine::state
