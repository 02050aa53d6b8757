#pragma once

#include <QString>

class QWidget;

namespace talvine::plugins {

class PluginRegistry;

// What the runner gives the application library's entry point: the filled plugin registry and
// the place for the root widget.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    virtual PluginRegistry& registry() = 0;
    // The application's root; the host shows it as the window's content and owns it.
    virtual void setRoot(QWidget* root) = 0;
    // Start-up failed; the host reports it and quits.
    virtual void fail(const QString& reason) = 0;
};

}  // namespace talvine::plugins
