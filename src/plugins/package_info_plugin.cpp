/*
 * Publishes a PackageInfoPlugin holding the given package data into the registrar's slot.
 */
#include "package_info_plugin.h"

namespace talvine::desktop {

void PackageInfoPlugin::registerWith(plugins::PluginRegistrar& registrar, plugins::PackageInfoData data)
{
    registrar.publish(std::make_unique<PackageInfoPlugin>(std::move(data)));
}

}  // namespace talvine::desktop
