#pragma once

// The native plugins whose work is done in a module of their own, loaded when they are first
// used (plugins/module_loader.h): QtWebEngine and QtPositioning are not linked by the runner.
// Each module's object implements the plugin's interface declared here.

#include "plugins/geolocation.h"
#include "plugins/web_view.h"

#include <QObject>

namespace talvine::desktop {

inline constexpr char kWebEngineModule[] = "talvine_web_engine";
inline constexpr char kPositioningModule[] = "talvine_positioning";

}  // namespace talvine::desktop

Q_DECLARE_INTERFACE(talvine::plugins::WebViewFactory, "com.talvine.plugins.WebViewFactory/1")
Q_DECLARE_INTERFACE(talvine::plugins::Geolocation, "com.talvine.plugins.Geolocation/1")
