/*
 * start runs Xvfb with a 1440x1000 screen and no TCP listening, reads the display number it prints
 * on standard output and keeps it as ":N". stop and the destructor end the server.
 */
#include "virtual_display.h"

namespace talvine::testing {

VirtualDisplay::~VirtualDisplay()
{
    stop();
}

bool VirtualDisplay::start()
{
    // -displayfd: the server picks a free display and prints its number once it accepts clients.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1440x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted()) {
        m_error = QStringLiteral("Xvfb could not be started (package xvfb)");
        return false;
    }
    // Waits for a whole line, since data may arrive in pieces; each wait allows up to 20 s.
    while (!m_server.canReadLine()) {
        if (!m_server.waitForReadyRead(20000)) {
            // Standard error is read here because standard output carries only the display number.
            m_error = QStringLiteral("Xvfb named no display: ") + QString::fromUtf8(m_server.readAllStandardError());
            return false;
        }
    }
    // A printed "99" becomes ":99".
    m_name = QLatin1Char(':') + QString::fromUtf8(m_server.readLine()).trimmed();
    return true;
}

void VirtualDisplay::stop()
{
    m_server.end();
}

}  // namespace talvine::testing
