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

#include "shared/widgets/app/async_action.h"

#include <QCoroTask>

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
    bool isWriting() const { return m_write.isRunning(); }

private:
    // What the writes share with the task that sends them, which may outlive the owner.
    struct Queue {
        Send send;
        std::optional<bool> waiting;
        bool sending = false;  // the value on its way
    };
    static QCoro::Task<void> sendLatest(std::shared_ptr<Queue> queue, bool value);

    std::shared_ptr<Queue> m_queue;
    Failed m_failed;
    AsyncAction m_write;
};

}  // namespace talvine
