/*
 * RealtimeInbox hands out callbacks that append each delivered change or status to its public
 * lists and emit updated(). The wait methods run a nested event loop that rechecks a condition on
 * every updated() until it holds or a timer ends the loop.
 */
#pragma once

// Records what a realtime channel delivers and lets a test wait for it.

#include "supabase/realtime_channel.h"

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace talvine::testing {

class RealtimeInbox : public QObject {
    Q_OBJECT
public:
    QList<supabase::PostgresChangePayload> changes;
    QList<supabase::RealtimeSubscribeStatus> statuses;

    supabase::RealtimeChannel::ChangeCallback changeCallback()
    {
        // The callback captures this, so the inbox must outlive the channel that holds the
        // callback.
        return [this](const supabase::PostgresChangePayload& change) {
            changes.append(change);
            emit updated();
        };
    }
    supabase::RealtimeChannel::StatusCallback statusCallback()
    {
        return [this](supabase::RealtimeSubscribeStatus status, const QString&) {
            statuses.append(status);
            emit updated();
        };
    }

    // Waits until the condition holds (true) or timeoutMs pass (false); checked on every delivery.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        // Checked first, so deliveries that came before the call return at once without entering
        // the loop.
        if (condition())
            return true;
        QEventLoop loop;
        const auto connection = connect(this, &RealtimeInbox::updated, &loop, [&] {
            if (condition())
                loop.quit();
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        disconnect(connection);
        // The result is checked again rather than taken from why the loop stopped, so a delivery
        // that arrives together with the timeout still counts.
        return condition();
    }
    bool waitForChanges(qsizetype count, int timeoutMs = 20000)
    {
        return waitUntil([this, count] { return changes.size() >= count; }, timeoutMs);
    }
    bool waitForSubscribed(qsizetype times = 1, int timeoutMs = 20000)
    {
        // Counts every subscribed entry ever recorded, so times = 2 waits for a second
        // subscription, not for the latest status.
        return waitUntil(
            [this, times] { return statuses.count(supabase::RealtimeSubscribeStatus::subscribed) >= times; },
            timeoutMs);
    }

signals:
    void updated();
};

}  // namespace talvine::testing
