/*
 * Declares the UrlLauncher plugin, published by registerWith, whose launch coroutine answers
 * whether the URL was opened.
 */
#pragma once

#include "plugins/plugin_registry.h"
#include "plugins/url_launcher.h"

namespace talvine::desktop {

class UrlLauncherPlugin final : public plugins::UrlLauncher {
public:
    static void registerWith(plugins::PluginRegistrar& registrar);
    QCoro::Task<bool> launch(QUrl url) override;
};

}  // namespace talvine::desktop
