#pragma once

#include <QMetaObject>
#include <exception>
#include <functional>
#include <memory>

namespace talvine::state {

class ProviderElementBase;

namespace detail {
struct ListenerRecord {
    ProviderElementBase* element = nullptr;
    std::function<void()> onChange;
    // Called when the container ends the subscription itself (container destroyed).
    std::function<void()> onClosed;
    // Called when a try of the provider's build failed and the retry policy tries again.
    std::function<void(const std::exception_ptr&)> onTryFailed;
    QMetaObject::Connection ownerConnection;
    bool active = true;
};
}  // namespace detail

// Handle of a listen() subscription. Copies share one subscription. Dropping the handle does not
// end it: the owner's destruction does, or close().
class ProviderSubscription {
public:
    ProviderSubscription() = default;
    explicit ProviderSubscription(std::shared_ptr<detail::ListenerRecord> record) : m_record(std::move(record)) {}

    bool isActive() const { return m_record && m_record->active; }
    // Ends the subscription; an auto-disposed provider left without listeners goes at once.
    void close();

private:
    std::shared_ptr<detail::ListenerRecord> m_record;
};

}  // namespace talvine::state
