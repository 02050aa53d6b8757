#pragma once

// The desktop notification service as many desktops have it: dunst, showing its notifications on
// an X display, serving org.freedesktop.Notifications (and its own control interface) on a
// private session bus. It reads the system's configuration, never a user's.

#include "test_service_process.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace talvine::testing {

class PrivateSessionBus;
class VirtualDisplay;

class NotificationDaemon {
public:
    NotificationDaemon() = default;
    ~NotificationDaemon();
    NotificationDaemon(const NotificationDaemon&) = delete;
    NotificationDaemon& operator=(const NotificationDaemon&) = delete;

    // Starts the daemon on the display and the bus and waits until it serves
    // org.freedesktop.Notifications; false (with the reason in error()) when it does not.
    // `settings` are dunstrc lines over the system's, as a user's own configuration has them.
    bool start(const PrivateSessionBus& bus, const VirtualDisplay& display, const QByteArray& settings = {});
    void stop();
    QString error() const { return m_error; }

private:
    bool writeConfiguration(const QByteArray& settings);

    QTemporaryDir m_home;
    TestServiceProcess m_daemon;
    QString m_error;
};

}  // namespace talvine::testing
