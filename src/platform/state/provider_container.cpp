/*
 * Manages the container's elements and their lifecycle. An element is created on its first
 * obtain(), from an override of the provider, else an override of its family, else the provider
 * itself. Later rebuilds go through a queue ordered by height, then by enqueue order. Each outside
 * entry point opens a BatchScope, and only the outermost endBatch() drains the queue and disposes
 * auto-dispose elements without listeners, looping until neither has work. Disposed elements are
 * parked in a graveyard and freed only when the outermost batch ends.
 */
#include "state/provider_container.h"

#include <QTimer>
#include <algorithm>

namespace talvine::state {

namespace detail {

BatchScope::BatchScope(ProviderContainer& container) : m_container(&container)
{
    m_container->beginBatch();
}

BatchScope::~BatchScope()
{
    m_container->endBatch();
}

}  // namespace detail

void ProviderSubscription::close()
{
    // Closing twice does nothing.
    if (!isActive())
        return;
    m_record->active = false;
    QObject::disconnect(m_record->ownerConnection);
    ProviderElementBase* element = std::exchange(m_record->element, nullptr);
    if (element) {
        // The removal runs in a batch, so whatever it causes is settled before close() returns.
        detail::BatchScope batch(element->container());
        element->removeListener(m_record.get());
    }
}

ProviderContainer::ProviderContainer(ContainerOptions options)
    : m_retry(options.retry ? std::move(options.retry) : defaultRetryPolicy()),
      m_alive(std::make_shared<int>(0)),
      m_context(std::make_unique<QObject>())
{
    // A later override for the same target replaces an earlier one.
    for (auto& entry : options.overrides)
        m_overrides[entry.target()] = entry.factory();
}

ProviderContainer::~ProviderContainer()
{
    // The alive token expires first, so work still in flight sees the container gone before any
    // element is torn down.
    m_alive.reset();
    m_tearingDown = true;
    // The raised depth, together with m_tearingDown, makes every endBatch() during disposal return
    // without settling anything.
    ++m_batchDepth;
    std::vector<ProviderElementBase*> elements;
    elements.reserve(m_elements.size());
    for (auto& [provider, element] : m_elements)
        elements.push_back(element.get());
    // Dependents before what they depend on.
    std::stable_sort(elements.begin(), elements.end(), [](const ProviderElementBase* a, const ProviderElementBase* b) {
        // Greater height first; stable_sort keeps map order among equal heights.
        return a->m_height > b->m_height;
    });
    for (ProviderElementBase* element : elements)
        dispose(element);
    m_graveyard.clear();
    m_elements.clear();
}

ProviderElementBase* ProviderContainer::find(const ProviderBase& provider) const
{
    auto it = m_elements.find(&provider);
    return it == m_elements.end() ? nullptr : it->second.get();
}

const ProviderElementBase* ProviderContainer::elementOf(const ProviderBase& provider) const
{
    return find(provider);
}

ProviderElementBase* ProviderContainer::obtain(const ProviderBase& provider)
{
    if (m_tearingDown)
        throw std::logic_error("the provider container is being destroyed");
    if (ProviderElementBase* existing = find(provider)) {
        // Obtaining an element that is still in its own build means a dependency cycle.
        if (existing->m_building)
            throw std::logic_error("a provider depends on itself");
        existing->ensureFresh();
        return existing;
    }
    std::unique_ptr<ProviderElementBase> created;
    if (auto it = m_overrides.find(&provider); it != m_overrides.end())
        created = it->second(*this, provider);
    else if (auto family = provider.family() ? m_overrides.find(provider.family()) : m_overrides.end();
             family != m_overrides.end())
        created = family->second(*this, provider);
    else
        created = provider.createElement(*this);
    ProviderElementBase* element = created.get();
    // The element is stored before its first build, so a read of it during that build finds it and
    // raises the cycle error.
    m_elements.emplace(&provider, std::move(created));
    if (provider.family()) {
        auto& members = m_families[provider.family()];
        // The slot index lets dispose() remove the member from the family list in constant time.
        element->m_familyIndex = int(members.size());
        members.push_back(element);
    }
    detail::BatchScope batch(*this);
    element->performBuild(ProviderElementBase::BuildReason::first);
    // An auto-dispose element is not disposed at once, even without listeners. A zero-delay timer
    // checks it again, so the caller can still listen to it first.
    if (provider.isAutoDispose())
        addDeferredCandidate(&provider);
    return element;
}

std::shared_ptr<detail::ListenerRecord> ProviderContainer::addListenerRecord(
    ProviderElementBase* element, QObject* owner, std::function<void()> onChange, std::function<void()> onClosed,
    std::function<void(const std::exception_ptr&)> onTryFailed)
{
    auto record = std::make_shared<detail::ListenerRecord>();
    record->element = element;
    record->onChange = std::move(onChange);
    record->onClosed = std::move(onClosed);
    record->onTryFailed = std::move(onTryFailed);
    if (owner) {
        std::weak_ptr<detail::ListenerRecord> weak = record;
        // The lambda holds only a weak_ptr, so the connection does not keep the record alive; with
        // m_context as context, the connection ends with the container.
        record->ownerConnection = QObject::connect(owner, &QObject::destroyed, m_context.get(), [weak]() {
            if (auto alive = weak.lock())
                ProviderSubscription(alive).close();
        });
    }
    element->addListener(record);
    return record;
}

void ProviderContainer::invalidate(const ProviderBase& provider)
{
    detail::BatchScope batch(*this);
    if (ProviderElementBase* element = find(provider))
        invalidateElement(element);
}

void ProviderContainer::invalidate(const FamilyBase& family)
{
    detail::BatchScope batch(*this);
    auto it = m_families.find(&family);
    if (it == m_families.end())
        return;
    // The member list is copied because invalidateElement() may dispose members, which edits the
    // family's list.
    const std::vector<ProviderElementBase*> members = it->second;
    for (ProviderElementBase* element : members)
        invalidateElement(element);
}

void ProviderContainer::invalidateElement(ProviderElementBase* element)
{
    if (element->m_disposed)
        return;
    if (element->provider().isAutoDispose() && !element->hasListeners()) {
        dispose(element);
        return;
    }
    // The old build's state is torn down in this order: its Ref is detached, onDispose callbacks
    // run, a pending retry is cancelled, then the kind-specific state is released.
    element->detachRef();
    element->runDisposeCallbacks();
    element->cancelRetry();
    element->release();
    // keepAlive() and the retry count belong to one build, so both start over.
    element->m_keptAlive = false;
    element->m_retryCount = 0;
    if (element->hasListeners())
        enqueue(element);
    else
        element->m_dirty = true;
}

bool ProviderContainer::shouldDispose(const ProviderElementBase* element) const
{
    // An element still in its build is never disposed.
    return !element->m_disposed && !element->m_building && element->provider().isAutoDispose() && !element->m_keptAlive
        && !element->hasListeners();
}

void ProviderContainer::dispose(ProviderElementBase* element)
{
    if (element->m_disposed)
        return;
    // Marked first, so a re-entrant invalidate or dispose of this element returns at once.
    element->m_disposed = true;
    // With m_queued cleared, endBatch() skips this element's queue entry.
    element->m_queued = false;
    element->detachRef();
    element->runDisposeCallbacks();
    element->cancelRetry();
    element->release();

    // The records are detached here, but their onClosed callbacks run only at the end, once the
    // element is unlinked from every map.
    auto listeners = std::exchange(element->m_listeners, {});
    for (auto& record : listeners) {
        record->active = false;
        record->element = nullptr;
        QObject::disconnect(record->ownerConnection);
    }
    for (ProviderElementBase* dependency : std::exchange(element->m_dependencies, {}))
        dependency->removeDependent(element);
    for (ProviderElementBase* dependent : std::exchange(element->m_dependents, {})) {
        auto& deps = dependent->m_dependencies;
        deps.erase(std::remove(deps.begin(), deps.end(), element), deps.end());
    }

    const ProviderBase* provider = element->m_provider;
    if (provider->family() && element->m_familyIndex >= 0) {
        auto& members = m_families[provider->family()];
        const int index = element->m_familyIndex;
        // Swap-remove: members [A,B,C] with A disposed at index 0 becomes [C,B], and C's index
        // becomes 0.
        members[index] = members.back();
        members[index]->m_familyIndex = index;
        members.pop_back();
        element->m_familyIndex = -1;
    }
    auto it = m_elements.find(provider);
    if (it != m_elements.end()) {
        // The element is parked rather than destroyed, because callers up the stack may still hold
        // its pointer.
        m_graveyard.push_back(std::move(it->second));
        m_elements.erase(it);
    }
    // onClosed may re-enter the container, for example by resuming a readFuture coroutine; the
    // element is already gone from every map.
    for (auto& record : listeners) {
        if (record->onClosed)
            record->onClosed();
    }
}

void ProviderContainer::enqueue(ProviderElementBase* element)
{
    element->m_dirty = true;
    if (element->m_queued)
        return;
    element->m_queued = true;
    // The sequence number tells the current heap entry from an older entry of the same element;
    // endBatch() skips any entry whose seq differs.
    element->m_queueSeq = ++m_queueSeq;
    m_queue.push(QueueEntry{element->m_height, element->m_queueSeq, element});
}

void ProviderContainer::addDisposeCandidate(ProviderElementBase* element)
{
    // Only auto-dispose elements become candidates, and none are added during teardown.
    if (!m_tearingDown && element->provider().isAutoDispose())
        m_disposeCandidates.push_back(element);
}

void ProviderContainer::addDeferredCandidate(const ProviderBase* provider)
{
    m_deferredCandidates.push_back(provider);
    // One zero-delay timer serves every candidate added before it fires.
    if (m_deferredScheduled)
        return;
    m_deferredScheduled = true;
    // With m_context as the timer's context, the call never runs after the container is gone.
    QTimer::singleShot(0, m_context.get(), [this]() { processDeferredCandidates(); });
}

void ProviderContainer::processDeferredCandidates()
{
    m_deferredScheduled = false;
    detail::BatchScope batch(*this);
    for (const ProviderBase* provider : std::exchange(m_deferredCandidates, {})) {
        // The provider is looked up again because its element may have been disposed, or disposed
        // and recreated, since it was added.
        if (ProviderElementBase* element = find(*provider); element && shouldDispose(element))
            dispose(element);
    }
}

void ProviderContainer::endBatch()
{
    // Inner scopes and teardown only lower the depth; the outermost end settles.
    if (m_batchDepth > 1 || m_tearingDown) {
        --m_batchDepth;
        return;
    }
    // Outermost scope: settle, still inside the batch so that nested calls only queue work.
    for (;;) {
        if (!m_queue.empty()) {
            const QueueEntry entry = m_queue.top();
            m_queue.pop();
            ProviderElementBase* element = entry.element;
            // Stale entries are skipped: the element is no longer queued, or it was queued again
            // with a newer seq.
            if (!element->m_queued || element->m_queueSeq != entry.seq)
                continue;
            element->m_queued = false;
            if (element->m_disposed || !element->m_dirty || !element->hasListeners())
                continue;  // left dirty: rebuilt on its next read
            // A rebuild may queue more elements or add dispose candidates; the loop keeps going
            // until neither has work.
            element->performBuild(ProviderElementBase::BuildReason::rebuild);
            continue;
        }
        // Disposal waits until the queue is empty, so an element that gains a listener during the
        // rebuilds is kept.
        if (!m_disposeCandidates.empty()) {
            for (ProviderElementBase* element : std::exchange(m_disposeCandidates, {})) {
                if (shouldDispose(element))
                    dispose(element);
            }
            // Disposal can queue rebuilds or new candidates, so the loop starts over.
            continue;
        }
        break;
    }
    --m_batchDepth;
    // Elements disposed during this batch are freed only here, after the batch's work is done.
    m_graveyard.clear();
}

}  // namespace talvine::state
