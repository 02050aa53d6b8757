#pragma once

#include "plugins/module_loader.h"
#include "plugins/plugin_registry.h"
#include "plugins/web_view.h"

namespace talvine::desktop {

// Embedded web views. QtWebEngine lives in the module talvine_web_engine, loaded when the first
// web view is made; without the module no view is made (create answers nullptr).
class WebViewPlugin final : public plugins::WebViewFactory {
public:
    WebViewPlugin();
    static void registerWith(plugins::PluginRegistrar& registrar);
    std::unique_ptr<plugins::WebViewController> create(QWidget* parent) override;

    // Whether the module has been loaded (by the first create()).
    bool isEngineLoaded() const { return m_engine.isLoaded(); }

private:
    plugins::ModuleLoader m_engine;
};

}  // namespace talvine::desktop
