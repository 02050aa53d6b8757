#include "notification_daemon.h"

#include "private_session_bus.h"
#include "virtual_display.h"

#include <QDir>
#include <QFile>

namespace talvine::testing {

namespace {

const QString kSystemConfiguration = QStringLiteral("/etc/xdg/dunst/dunstrc");

// Notifications stay up until the test closes them: none expires halfway through a test on a
// slow machine.
const QByteArray kKeepShown = QByteArrayLiteral("[urgency_low]\n    timeout = 0\n"
                                                "[urgency_normal]\n    timeout = 0\n"
                                                "[urgency_critical]\n    timeout = 0\n");

}  // namespace

NotificationDaemon::~NotificationDaemon()
{
    stop();
}

// The system's configuration, which a user without one of their own has, with a drop-in that keeps
// notifications shown (dunst reads drop-ins only beside the configuration it uses).
bool NotificationDaemon::writeConfiguration()
{
    const QString folder = m_home.filePath(QStringLiteral("config/dunst"));
    QDir().mkpath(folder + QStringLiteral("/dunstrc.d"));
    const QString configuration = folder + QStringLiteral("/dunstrc");
    QFile::remove(configuration);
    if (!QFile::copy(kSystemConfiguration, configuration)) {
        m_error = QStringLiteral("the system's dunst configuration could not be copied from ") + kSystemConfiguration;
        return false;
    }
    QFile keepShown(folder + QStringLiteral("/dunstrc.d/50-keep-shown.conf"));
    if (!keepShown.open(QIODevice::WriteOnly) || keepShown.write(kKeepShown) < 0) {
        m_error = QStringLiteral("the dunst configuration could not be written: ") + keepShown.errorString();
        return false;
    }
    return true;
}

bool NotificationDaemon::start(const PrivateSessionBus& bus, const VirtualDisplay& display)
{
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no home for dunst: ") + m_home.errorString();
        return false;
    }
    if (!writeConfiguration())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    // On the test's display, never on the Wayland desktop of whoever runs the tests.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.start(QStringLiteral("dunst"), {});
    if (!m_daemon.waitForStarted()) {
        m_error = QStringLiteral("dunst could not be started (package dunst)");
        return false;
    }
    if (!bus.waitForName(QStringLiteral("org.freedesktop.Notifications"))) {
        m_error = QStringLiteral("dunst serves no notifications: ") + QString::fromUtf8(m_daemon.readAll());
        return false;
    }
    return true;
}

void NotificationDaemon::stop()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }
}

}  // namespace talvine::testing
