#pragma once

// The writes of one profile switch, one at a time: while a write is on its way a new value only
// waits, and when the write completes the latest value is sent if it differs from what was
// sent. A failed write drops what waited and is reported with the value it tried to store.
// The writes finish even when the owner is gone; only the failure report needs it.
//
//   m_hiringWrite = std::make_unique<SettingsSwitchWrite>(this,
//       [container](bool on) { return storeHiring(*container, on); },
//       [this](bool on, const std::exception_ptr& error) { revert(on, error); });
//   m_hiringWrite->request(true);

#include <QCoroTask>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace talvine {

class SettingsSwitchWrite {
public:
    using Send = std::function<QCoro::Task<void>(bool value)>;
    using Failed = std::function<void(bool value, const std::exception_ptr& error)>;

    SettingsSwitchWrite(QObject* owner, Send send, Failed failed);

    void request(bool value);
    bool isWriting() const { return m_state->writing; }

private:
    struct State {
        QPointer<QObject> owner;
        Send send;
        Failed failed;
        bool writing = false;
        std::optional<bool> waiting;
    };
    static QCoro::Task<void> drive(std::shared_ptr<State> state, bool value);

    std::shared_ptr<State> m_state;
};

}  // namespace talvine
