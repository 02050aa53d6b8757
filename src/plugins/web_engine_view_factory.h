#pragma once

#include "plugin_modules.h"

namespace talvine::desktop {

// Embedded web views on QtWebEngine: the object of the module talvine_web_engine, which
// WebViewPlugin loads when the first web view is made.
class WebEngineViewFactory final : public QObject, public plugins::WebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.talvine.plugins.WebViewFactory/1")
    Q_INTERFACES(talvine::plugins::WebViewFactory)
public:
    WebEngineViewFactory();
    std::unique_ptr<plugins::WebViewController> create(QWidget* parent) override;
};

}  // namespace talvine::desktop
