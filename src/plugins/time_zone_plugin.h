/*
 * Declares the TimeZone plugin; registerWith publishes one instance of it to the registrar.
 */
#pragma once

#include "plugins/plugin_registry.h"
#include "plugins/time_zone.h"

namespace talvine::desktop {

class TimeZonePlugin final : public plugins::TimeZone {
public:
    static void registerWith(plugins::PluginRegistrar& registrar);
    QString localTimeZoneName() const override;
};

}  // namespace talvine::desktop
