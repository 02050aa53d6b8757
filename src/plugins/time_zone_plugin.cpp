/*
 * Reports the system's time zone id, as Qt gives it, through the TimeZone interface.
 */
#include "time_zone_plugin.h"

#include <QTimeZone>

namespace talvine::desktop {

void TimeZonePlugin::registerWith(plugins::PluginRegistrar& registrar)
{
    registrar.publish(std::make_unique<TimeZonePlugin>());
}

QString TimeZonePlugin::localTimeZoneName() const
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    // When Qt gives no id, the answer is "UTC".
    return id.isEmpty() ? QStringLiteral("UTC") : QString::fromUtf8(id);
}

}  // namespace talvine::desktop
