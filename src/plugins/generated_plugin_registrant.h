#pragma once

#include "plugins/package_info.h"

#include <QUrl>
#include <optional>

namespace talvine::plugins {
class PluginRegistry;
}

namespace talvine::desktop {

struct RunnerContext {
    std::optional<QUrl> initialLink;
    plugins::PackageInfoData package;
};

// The keys of the native plugins, in the order the runner registers them.
QStringList generatedPluginKeys();

// Registers the ten native plugins, in their fixed order, each under its own key.
void RegisterGeneratedPlugins(plugins::PluginRegistry& registry, const RunnerContext& context);

}  // namespace talvine::desktop
