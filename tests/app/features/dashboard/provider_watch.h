#pragma once

// Helpers of the dashboard provider tests: the final value of a provider with the retry waits run
// on a manual clock, and a watch over several providers that tells which of them rebuilt.

#include "clock/manual_clock.h"
#include "state/provider_container.h"

#include <QDeadlineTimer>
#include <QStringList>
#include <QTest>

#include <functional>
#include <stdexcept>
#include <vector>

namespace talvine::testing {

// The provider's data, or its error once the container's retry policy gave up; each retry wait
// runs on the manual clock as soon as it is due to be scheduled.
template <class P>
typename P::Value settle(state::ProviderContainer& container, ManualClock& clock, const P& provider,
                         int timeoutMs = 90000)
{
    state::ProviderSubscription subscription = container.listen(provider, nullptr, [](const typename P::Value&) {});
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const typename P::Value value = container.read(provider);
        if (value.hasData() || value.hasError()) {
            subscription.close();
            return value;
        }
        if (!clock.runNext()) {
            if (deadline.hasExpired())
                throw std::runtime_error("the provider did not settle in time");
            QTest::qWait(5);
        }
    }
}

// The provider's data; its final error fails the caller.
template <class P> typename P::Data dataOf(state::ProviderContainer& container, ManualClock& clock, const P& provider)
{
    const typename P::Value value = settle(container, clock, provider);
    if (!value.hasData())
        throw std::runtime_error("the provider failed: " + value.errorMessage().toStdString());
    return *value.value();
}

// Keeps each added provider listened to (as a screen would) and tells which of them rebuilt
// since mark().
class RebuildWatch {
public:
    RebuildWatch(state::ProviderContainer& container, ManualClock& clock) : m_container(container), m_clock(clock) {}
    ~RebuildWatch()
    {
        for (state::ProviderSubscription& subscription : m_subscriptions)
            subscription.close();
    }
    RebuildWatch(const RebuildWatch&) = delete;
    RebuildWatch& operator=(const RebuildWatch&) = delete;

    template <class P> void add(const QString& name, const P& provider)
    {
        m_subscriptions.push_back(m_container.listen(provider, nullptr, [](const typename P::Value&) {}));
        m_entries.push_back({name, &provider, [this, &provider] { dataOf(m_container, m_clock, provider); }});
    }

    // Waits until every provider has its data, then remembers how often each was built.
    void mark()
    {
        for (const Entry& entry : m_entries)
            entry.settle();
        m_marks.clear();
        for (const Entry& entry : m_entries)
            m_marks.push_back(buildCount(entry));
    }

    // The providers built again since mark(), in the order they were added; waits for their data.
    QStringList rebuilt()
    {
        QStringList names;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (buildCount(m_entries[i]) > m_marks[i])
                names.append(m_entries[i].name);
        }
        for (const Entry& entry : m_entries)
            entry.settle();
        return names;
    }

private:
    struct Entry {
        QString name;
        const state::ProviderBase* provider;
        std::function<void()> settle;
    };

    int buildCount(const Entry& entry) const
    {
        const state::ProviderElementBase* element = m_container.elementOf(*entry.provider);
        return element ? element->buildCount() : 0;
    }

    state::ProviderContainer& m_container;
    ManualClock& m_clock;
    std::vector<state::ProviderSubscription> m_subscriptions;
    std::vector<Entry> m_entries;
    std::vector<int> m_marks;
};

}  // namespace talvine::testing
