#pragma once

// The secret service as a GNOME desktop has it: gnome-keyring-daemon on a private session bus,
// with a login keyring of its own (in a folder of its own) unlocked by its password, as a
// desktop login leaves it.

#include "test_service_process.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace talvine::testing {

class PrivateSessionBus;

class SecretServiceDaemon {
public:
    SecretServiceDaemon() = default;
    ~SecretServiceDaemon();
    SecretServiceDaemon(const SecretServiceDaemon&) = delete;
    SecretServiceDaemon& operator=(const SecretServiceDaemon&) = delete;

    // Starts the daemon on the bus and waits until it serves org.freedesktop.secrets; false (with
    // the reason in error()) when it does not.
    bool start(const PrivateSessionBus& bus);
    void stop();
    QString error() const { return m_error; }

private:
    QTemporaryDir m_home;
    TestServiceProcess m_daemon;
    QString m_error;
};

}  // namespace talvine::testing
