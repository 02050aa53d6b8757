#pragma once

// A session bus of the test's own: a dbus-daemon with a configuration that names no service
// folders, so it starts nothing on demand (a desktop's bus would start any installed
// notification daemon or keyring when asked for its name). Only the services the test itself
// starts are on it.

#include "test_service_process.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

typedef struct _GDBusConnection GDBusConnection;

namespace talvine::testing {

class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the daemon; false (with the reason in error()) when that fails.
    bool start();
    void stop();
    QString error() const { return m_error; }
    // What DBUS_SESSION_BUS_ADDRESS names for a program on this bus.
    QString address() const { return m_address; }

    // Makes this bus the session bus of the test process itself, for libraries that connect to
    // the session bus on their own (libsecret does, once per process). Call it before any of
    // them connects.
    void becomeSessionBus();

    // Waits until a program on the bus owns `name`; false after `timeoutMs`.
    bool waitForName(const QString& name, int timeoutMs = 10000) const;

private:
    QTemporaryDir m_folder;
    TestServiceProcess m_daemon;
    QString m_address;
    QString m_error;
    GDBusConnection* m_gioConnection = nullptr;
};

}  // namespace talvine::testing
