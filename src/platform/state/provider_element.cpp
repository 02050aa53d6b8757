/*
 * Keeps one provider's state in its container: it builds the value, links dependencies in both
 * directions, passes changes on, retries failed builds and offers idle elements for disposal.
 * performBuild is the central path. It makes the old Ref stale, runs the dispose callbacks and
 * release(), calls the kind's build(), then reconciles the dependency lists and recomputes the
 * height. A change raised during a build is held until the build ends. Dependents are enqueued on
 * the container inside a BatchScope, not rebuilt directly, and an element left with no dependent
 * or listener becomes a dispose candidate.
 */
#include "state/provider_element.h"

#include "state/provider_container.h"

#include "clock/clock.h"

#include <QDebug>
#include <QLoggingCategory>
#include <algorithm>

namespace talvine::state {

namespace {

Q_LOGGING_CATEGORY(lcState, "talvine.state")

template <class V, class X> bool contains(const V& values, const X& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

ProviderElementBase::ProviderElementBase(ProviderContainer& container, const ProviderBase& provider)
    : m_container(&container), m_provider(&provider)
{}

ProviderElementBase::~ProviderElementBase() = default;

ProviderElementBase* ProviderElementBase::currentElementOf(const Ref& ref)
{
    return ref.m_element;
}

bool ProviderElementBase::containerTearingDown() const
{
    return m_container->tearingDown();
}

std::unique_ptr<detail::BatchScope> ProviderElementBase::openBatch()
{
    return std::make_unique<detail::BatchScope>(*m_container);
}

void ProviderElementBase::performBuild(BuildReason reason)
{
    // m_building is set only while build() runs, so entering again means some watch() chain led
    // back to this element.
    if (m_building)
        throw std::logic_error("a provider depends on itself");
    // Rebuilds and disposals that this build causes wait until this scope ends.
    detail::BatchScope batch(*m_container);
    const bool first = m_buildCount == 0;
    // Detaching first makes the previous Ref unmounted, so an async builder still running drops
    // its results and runs later onDispose callbacks at once.
    detachRef();
    runDisposeCallbacks();
    cancelRetry();
    if (!first)
        release();
    // Only a retry keeps the count: after three retries the next retry build still sees 3, while
    // an invalidation starts again at 0.
    if (reason != BuildReason::retry)
        m_retryCount = 0;
    m_keptAlive = false;
    m_dirty = false;
    m_queued = false;
    // The old list lets addDependency skip a second dependent entry for an element watched again;
    // elements not watched again are unlinked after the build.
    m_previousDependencies = std::move(m_dependencies);
    m_dependencies.clear();
    m_ref = std::shared_ptr<Ref>(new Ref(this, m_container, m_container->aliveToken()));
    ++m_buildCount;
    m_building = true;
    m_changedDuringBuild = false;
    const std::shared_ptr<Ref> ref = m_ref;
    try {
        build(ref);
    } catch (...) {
        m_building = false;
        throw;
    }
    m_building = false;
    // Unlinks only the dependencies this build no longer watched; removeDependent may make them
    // dispose candidates.
    for (ProviderElementBase* old : m_previousDependencies) {
        if (!contains(m_dependencies, old))
            old->removeDependent(this);
    }
    m_previousDependencies.clear();
    // The height is one more than the highest dependency, or 0 with none: dependencies of heights
    // 0 and 2 give 3.
    m_height = 0;
    for (const ProviderElementBase* dependency : m_dependencies)
        m_height = std::max(m_height, dependency->m_height + 1);
    // All valueChanged() calls of the build end in this single notification.
    if (m_changedDuringBuild)
        notifyChange();
}

void ProviderElementBase::ensureFresh()
{
    if (m_dirty && !m_building)
        performBuild(BuildReason::rebuild);
}

void ProviderElementBase::runDisposeCallbacks()
{
    // Emptying the list first runs each callback once; a failing callback is logged and the rest
    // still run.
    auto callbacks = std::exchange(m_disposeCallbacks, {});
    for (auto& callback : callbacks) {
        try {
            callback();
        } catch (const std::exception& error) {
            qCWarning(lcState) << "onDispose callback failed:" << error.what();
        } catch (...) {
            qCWarning(lcState) << "onDispose callback failed";
        }
    }
}

void ProviderElementBase::detachRef()
{
    if (m_ref) {
        m_ref->m_element = nullptr;
        m_ref.reset();
    }
}

void ProviderElementBase::cancelRetry()
{
    m_retryTimer.reset();
}

bool ProviderElementBase::retryAfterFailure(const std::shared_ptr<Ref>& ref, const std::exception_ptr& error)
{
    // A disposed element or a stale Ref answers true, so an outdated build's failure is never
    // reported.
    if (m_disposed || ref != m_ref)
        return true;
    const RetryPolicy& policy = m_container->retryPolicy();
    // With no policy set, the first failure is final.
    const auto delay = policy ? policy(m_retryCount, error) : std::nullopt;
    if (!delay)
        return false;
    ++m_retryCount;
    cancelRetry();
    m_retryTimer = Clock::instance().callAfter(delay->count(), [this]() {
        // The timer fires outside any batch, so the retry opens its own.
        detail::BatchScope batch(*m_container);
        performBuild(BuildReason::retry);
    });
    // Readers that take one try hear of its failure now; the others wait for the retries.
    const auto listeners = m_listeners;
    for (const auto& record : listeners) {
        if (record->active && record->onTryFailed)
            record->onTryFailed(error);
    }
    return true;
}

void ProviderElementBase::retryNow()
{
    if (!isWaitingToRetry())
        return;
    cancelRetry();
    detail::BatchScope batch(*m_container);
    performBuild(BuildReason::retry);
}

void ProviderElementBase::valueChanged()
{
    if (m_building)
        m_changedDuringBuild = true;
    else
        notifyChange();
}

void ProviderElementBase::notifyChange()
{
    detail::BatchScope batch(*m_container);
    for (ProviderElementBase* dependent : m_dependents)
        m_container->enqueue(dependent);
    if (m_listeners.empty())
        return;
    // Iterates a copy so listeners added or removed during a call cannot break the loop; inactive
    // records are skipped.
    const auto listeners = m_listeners;
    for (const auto& record : listeners) {
        if (!record->active)
            continue;
        try {
            record->onChange();
        } catch (const std::exception& error) {
            qCWarning(lcState) << "provider listener failed:" << error.what();
        } catch (...) {
            qCWarning(lcState) << "provider listener failed";
        }
    }
}

void ProviderElementBase::addDependency(ProviderElementBase* dependency)
{
    // Watching itself or the same provider twice adds nothing.
    if (dependency == this || contains(m_dependencies, dependency))
        return;
    m_dependencies.push_back(dependency);
    // During a build, a dependency from the previous list still lists this element as dependent.
    if (!m_building || !contains(m_previousDependencies, dependency))
        dependency->m_dependents.push_back(this);
    // During a build the height is computed once the build ends, from the whole list.
    if (!m_building)
        m_height = std::max(m_height, dependency->m_height + 1);
}

void ProviderElementBase::removeDependent(ProviderElementBase* dependent)
{
    auto it = std::find(m_dependents.begin(), m_dependents.end(), dependent);
    if (it == m_dependents.end())
        return;
    m_dependents.erase(it);
    // Losing the last watcher makes this element a dispose candidate; the container decides
    // whether it goes.
    if (!hasListeners())
        m_container->addDisposeCandidate(this);
}

void ProviderElementBase::addListener(const std::shared_ptr<detail::ListenerRecord>& record)
{
    m_listeners.push_back(record);
}

void ProviderElementBase::removeListener(detail::ListenerRecord* record)
{
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [record](const auto& candidate) { return candidate.get() == record; });
    if (it == m_listeners.end())
        return;
    m_listeners.erase(it);
    if (!hasListeners())
        m_container->addDisposeCandidate(this);
}

}  // namespace talvine::state
