#pragma once

#include "plugins/plugin_registry.h"
#include "plugins/web_view.h"

namespace talvine::desktop {

// Embedded web views on QtWebEngine.
class WebViewPlugin final : public plugins::WebViewFactory {
public:
    static void registerWith(plugins::PluginRegistrar& registrar);
    std::unique_ptr<plugins::WebViewController> create(QWidget* parent) override;
};

}  // namespace talvine::desktop
