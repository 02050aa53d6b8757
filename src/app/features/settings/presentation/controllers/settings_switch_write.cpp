/*
 * Sends one switch's writes in turn. request starts sendLatest through the AsyncAction only when
 * none is running; otherwise it just overwrites the Queue's waiting value, which the running loop
 * then picks up. The Queue is shared by pointer, so that loop can keep running after the owner is
 * gone.
 */
#include "features/settings/presentation/controllers/settings_switch_write.h"

#include "core/error/error_message.h"
#include "features/settings/settings_log.h"

#include <utility>

namespace talvine {

SettingsSwitchWrite::SettingsSwitchWrite(QObject* owner, Send send, Failed failed)
    : m_queue(std::make_shared<Queue>()), m_failed(std::move(failed)), m_write(owner, lcSettings)
{
    m_queue->send = std::move(send);
}

void SettingsSwitchWrite::request(bool value)
{
    if (m_write.isRunning()) {
        m_queue->waiting = value;
        return;
    }
    m_write.run([queue = m_queue, value] { return sendLatest(queue, value); },
                AsyncActionSteps<void>{.failed = [this](const std::exception_ptr& error) {
                    m_queue->waiting.reset();
                    qCWarning(lcSettings).noquote() << "Storing a profile switch failed:" << errorMessageOf(error);
                    if (m_failed)
                        m_failed(m_queue->sending, error);
                }});
}

QCoro::Task<void> SettingsSwitchWrite::sendLatest(std::shared_ptr<Queue> queue, bool value)
{
    for (;;) {
        queue->sending = value;
        co_await queue->send(value);
        // Taking the value also clears it, so each queued value is sent at most once. For example,
        // if true was sent and true is waiting, the loop ends without a second write.
        const std::optional<bool> next = std::exchange(queue->waiting, std::nullopt);
        if (!next || *next == value)
            co_return;
        value = *next;
    }
}

}  // namespace talvine
