#include "private_session_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

// (GLib's headers use the word Qt defines as a keyword.)
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace talvine::testing {

namespace {

// A session bus's policy, listening in the test's own folder, with no <servicedir> and no
// <standard_session_servicedirs/>: nothing can be activated.
QByteArray configuration(const QString& folder)
{
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir=")
        + folder.toHtmlEscaped().toUtf8()
        + QByteArrayLiteral("</listen>\n"
                            "  <auth>EXTERNAL</auth>\n"
                            "  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n"
                            "    <allow own=\"*\"/>\n"
                            "  </policy>\n"
                            "</busconfig>\n");
}

}  // namespace

PrivateSessionBus::~PrivateSessionBus()
{
    stop();
}

bool PrivateSessionBus::start()
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no folder for the bus: ") + m_folder.errorString();
        return false;
    }
    const QString configPath = m_folder.filePath(QStringLiteral("session.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration(m_folder.path())) < 0) {
        m_error = QStringLiteral("the bus configuration could not be written: ") + config.errorString();
        return false;
    }
    config.close();
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted()) {
        m_error = QStringLiteral("dbus-daemon could not be started (package dbus)");
        return false;
    }
    while (!m_daemon.canReadLine()) {
        if (!m_daemon.waitForReadyRead(10000)) {
            m_error = QStringLiteral("dbus-daemon printed no address: ")
                + QString::fromUtf8(m_daemon.readAllStandardError());
            return false;
        }
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return true;
}

void PrivateSessionBus::stop()
{
    m_daemon.end();
    m_address.clear();
    if (m_gioConnection) {
        g_object_unref(m_gioConnection);
        m_gioConnection = nullptr;
    }
}

void PrivateSessionBus::becomeSessionBus()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    // GLib's session bus connection (libsecret's) ends the whole process when the bus goes away,
    // as it would at the end of a desktop session; this bus goes away when the test ends. The
    // connection made here is the one GLib hands every library of the process.
    if (!m_gioConnection) {
        m_gioConnection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (m_gioConnection)
            g_dbus_connection_set_exit_on_close(m_gioConnection, FALSE);
    }
}

bool PrivateSessionBus::waitForName(const QString& name, int timeoutMs) const
{
    const QString connectionName = QStringLiteral("private-session-bus-watch");
    bool owned = false;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName);
        const QDeadlineTimer deadline(timeoutMs);
        while (bus.isConnected() && !(owned = bus.interface()->isServiceRegistered(name).value())
               && !deadline.hasExpired())
            QThread::msleep(20);
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}

}  // namespace talvine::testing
