#pragma once

#include "plugins/package_info.h"

#include <QUrl>
#include <memory>
#include <optional>

class QLocalServer;

namespace talvine::plugins {
class PluginRegistry;
}

namespace talvine::desktop {

struct RunnerContext {
    std::optional<QUrl> initialLink;
    // The one-instance hand-off socket this start serves on (none: it runs on its own).
    std::shared_ptr<QLocalServer> linkServer;
    plugins::PackageInfoData package;
};

// The keys of the native plugins, in the order the runner registers them.
QStringList generatedPluginKeys();

// Registers the ten native plugins, in their fixed order, each under its own key.
void RegisterGeneratedPlugins(plugins::PluginRegistry& registry, const RunnerContext& context);

}  // namespace talvine::desktop
