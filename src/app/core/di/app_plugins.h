#pragma once

#include "plugins/plugin_registry.h"

namespace talvine {

// The native plugins the runner registered, for the app's code. Installed once at start-up (by
// tests with their fakes) before anything reads a plugin.
class AppPlugins {
public:
    AppPlugins() = delete;

    static void install(plugins::PluginRegistry* registry) { s_registry = registry; }
    static plugins::PluginRegistry* registry() { return s_registry; }

    // The plugin of interface T, or nullptr when none is installed.
    template <class T> static T* get() { return s_registry ? s_registry->get<T>() : nullptr; }

private:
    static inline plugins::PluginRegistry* s_registry = nullptr;
};

}  // namespace talvine
