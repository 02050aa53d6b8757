/*
 * Declares the Preferences implementation that keeps string values in a QSettings object.
 * registerWith publishes an instance to the plugin registrar, and filePath reports the file that
 * object reads and writes.
 */
#pragma once

#include "plugins/plugin_registry.h"
#include "plugins/preferences.h"

#include <QSettings>

namespace talvine::desktop {

// Text preferences in an INI file under the XDG config dir ($XDG_CONFIG_HOME/talvine/).
class PreferencesPlugin final : public plugins::Preferences {
public:
    PreferencesPlugin();
    explicit PreferencesPlugin(const QString& filePath);
    static void registerWith(plugins::PluginRegistrar& registrar);

    static QString defaultFilePath();
    QString filePath() const { return m_settings.fileName(); }

    // An empty optional marks a key that has no stored value.
    std::optional<QString> getString(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

private:
    mutable QSettings m_settings;
};

}  // namespace talvine::desktop
