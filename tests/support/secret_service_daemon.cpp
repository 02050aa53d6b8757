/*
 * start gives gnome-keyring-daemon a home, data and runtime folder inside a temporary directory
 * and the private bus's address, writes the login password to its input and waits until the bus
 * carries its secret service name. Every failure returns false with the reason in m_error. stop
 * and the destructor both end the process through TestServiceProcess::end.
 */
#include "secret_service_daemon.h"

#include "private_session_bus.h"

#include <QDir>

namespace talvine::testing {

SecretServiceDaemon::~SecretServiceDaemon()
{
    stop();
}

bool SecretServiceDaemon::start(const PrivateSessionBus& bus)
{
    // The temporary directory could not be created, so there is nowhere to keep the keyring.
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no home for the keyring: ") + m_home.errorString();
        return false;
    }
    const QString data = m_home.filePath(QStringLiteral("data"));
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(data);
    QDir().mkpath(runtime);
    // Owner-only access, as the XDG base directory rules demand of a runtime directory.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The system environment with only these four variables replaced, so the daemon keeps its
    // keyring in the temporary home and registers on the private bus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // --unlock reads the login password from standard input and makes the login keyring (the
    // default collection) with it on first use, as a desktop login does.
    m_daemon.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_daemon.waitForStarted()) {
        m_error = QStringLiteral("gnome-keyring-daemon could not be started (package gnome-keyring)");
        return false;
    }
    m_daemon.write("login password");
    m_daemon.waitForBytesWritten();
    // Closing standard input gives the daemon end of input right after the password.
    m_daemon.closeWriteChannel();
    if (!bus.waitForName(QStringLiteral("org.freedesktop.secrets"))) {
        m_error
            = QStringLiteral("gnome-keyring-daemon serves no secret service: ") + QString::fromUtf8(m_daemon.readAll());
        return false;
    }
    return true;
}

void SecretServiceDaemon::stop()
{
    // end does nothing when the process is not running, so calling stop and then the destructor is
    // harmless.
    m_daemon.end();
}

}  // namespace talvine::testing
