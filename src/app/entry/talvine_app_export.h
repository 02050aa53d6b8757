#pragma once

#if defined(TALVINE_APP_BUILDING)
#define TALVINE_APP_EXPORT __attribute__((visibility("default")))
#else
#define TALVINE_APP_EXPORT
#endif

namespace talvine::plugins {
class EngineHost;
}

namespace talvine {

// The application library's entry point, called by the runner once its plugins are registered.
// It initialises the app and hands its root widget to host.setRoot(), or reports host.fail().
TALVINE_APP_EXPORT void main(plugins::EngineHost& host);

}  // namespace talvine
