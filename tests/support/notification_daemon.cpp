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

// The system's configuration, which a user without one of their own has, with drop-ins over it:
// one that keeps notifications shown, then the given settings (dunst reads drop-ins only beside
// the configuration it uses, the last in name order counting most).
bool NotificationDaemon::writeConfiguration(const QByteArray& settings)
{
    const QString folder = m_home.filePath(QStringLiteral("config/dunst"));
    QDir().mkpath(folder + QStringLiteral("/dunstrc.d"));
    const QString configuration = folder + QStringLiteral("/dunstrc");
    QFile::remove(configuration);
    if (!QFile::copy(kSystemConfiguration, configuration)) {
        m_error = QStringLiteral("the system's dunst configuration could not be copied from ") + kSystemConfiguration;
        return false;
    }
    const QList<std::pair<QString, QByteArray>> dropIns{{QStringLiteral("50-keep-shown.conf"), kKeepShown},
                                                        {QStringLiteral("90-settings.conf"), settings}};
    for (const auto& [name, lines] : dropIns) {
        QFile dropIn(folder + QStringLiteral("/dunstrc.d/") + name);
        if (!dropIn.open(QIODevice::WriteOnly) || dropIn.write(lines) < 0) {
            m_error = QStringLiteral("the dunst configuration could not be written: ") + dropIn.errorString();
            return false;
        }
    }
    return true;
}

bool NotificationDaemon::start(const PrivateSessionBus& bus, const VirtualDisplay& display, const QByteArray& settings)
{
    if (!m_home.isValid()) {
        m_error = QStringLiteral("no home for dunst: ") + m_home.errorString();
        return false;
    }
    if (!writeConfiguration(settings))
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
    m_daemon.end();
}

}  // namespace talvine::testing
