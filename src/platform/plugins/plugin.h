#pragma once

#include <QString>

namespace talvine::plugins {

// Base of every native plugin. The interfaces below are plain abstract classes (no QObject
// signals, no RTTI): the runner creates the plugins and the application library calls them, and
// the two are separate binaries, so only virtual calls and callbacks cross between them.
class Plugin {
public:
    virtual ~Plugin() = default;
    // The registry key: the plugin's class name.
    virtual QString key() const = 0;
};

}  // namespace talvine::plugins
