#pragma once

#include "plugins/engine_host.h"
#include "plugins/plugin_registry.h"

#include <QStringList>
#include <functional>
#include <memory>

class QApplication;

namespace talvine::desktop {

class MainWindow;

// Starts the program: one instance per user, the main window, the native plugins and then the
// application library's entry point, whose root becomes the window's content.
class Runner final : public plugins::EngineHost {
public:
    using Entry = std::function<void(plugins::EngineHost&)>;
    using Registration = std::function<void(plugins::PluginRegistry&)>;

    Runner(QApplication& app, Entry entry, Registration registerPlugins = {});
    ~Runner() override;

    // Shows the window, registers the plugins and runs the entry, whose first root is the
    // window's first frame. Answers false when another instance took the start over (the program
    // should then exit 0).
    bool start(const QStringList& arguments);

    // The folder of the program's own modules (loaded when first used), which start() puts on
    // the application's library paths.
    static QString moduleDirectory();

    MainWindow* window() const { return m_window.get(); }
    plugins::PluginRegistry& registry() override { return m_registry; }
    void setRoot(QWidget* root) override;
    void fail(const QString& reason) override;
    bool failed() const { return m_failed; }

private:
    QApplication& m_app;
    Entry m_entry;
    Registration m_registerPlugins;
    plugins::PluginRegistry m_registry;
    std::unique_ptr<MainWindow> m_window;
    bool m_failed = false;
};

}  // namespace talvine::desktop
