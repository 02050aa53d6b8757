#include "features/settings/presentation/controllers/settings_switch_write.h"

#include "core/error/error_message.h"
#include "features/settings/settings_log.h"

#include <QObject>

namespace talvine {

SettingsSwitchWrite::SettingsSwitchWrite(QObject* owner, Send send, Failed failed) : m_state(std::make_shared<State>())
{
    m_state->owner = owner;
    m_state->send = std::move(send);
    m_state->failed = std::move(failed);
}

void SettingsSwitchWrite::request(bool value)
{
    if (m_state->writing) {
        m_state->waiting = value;
        return;
    }
    m_state->writing = true;
    drive(m_state, value);
}

QCoro::Task<void> SettingsSwitchWrite::drive(std::shared_ptr<State> state, bool value)
{
    for (;;) {
        std::exception_ptr failure;
        try {
            co_await state->send(value);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            state->writing = false;
            state->waiting.reset();
            qCWarning(lcSettings).noquote() << "Storing a profile switch failed:" << errorMessageOf(failure);
            if (state->owner && state->failed)
                state->failed(value, failure);
            co_return;
        }
        const std::optional<bool> next = std::exchange(state->waiting, std::nullopt);
        if (!next || *next == value) {
            state->writing = false;
            co_return;
        }
        value = *next;
    }
}

}  // namespace talvine
