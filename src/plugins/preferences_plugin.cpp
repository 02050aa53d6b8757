/*
 * Stores string preferences in an INI file through QSettings, by default at
 * talvine/preferences.ini under the user's generic config folder. Every key is percent-encoded
 * under a values group, and each write or removal is synced to disk at once.
 */
#include "preferences_plugin.h"

#include <QDir>
#include <QStandardPaths>

namespace talvine::desktop {

namespace {
// QSettings treats '/' and '\' in keys as groups; keep every key flat and exactly as given.
QString storageKey(const QString& key)
{
    // Example: the key a/b becomes values/a%2Fb. Percent-encoding the UTF-8 leaves only unreserved
    // ASCII, so fromLatin1 loses nothing and distinct keys stay distinct.
    return QStringLiteral("values/") + QString::fromLatin1(key.toUtf8().toPercentEncoding());
}
}  // namespace

PreferencesPlugin::PreferencesPlugin() : PreferencesPlugin(defaultFilePath()) {}

PreferencesPlugin::PreferencesPlugin(const QString& filePath) : m_settings(filePath, QSettings::IniFormat) {}

void PreferencesPlugin::registerWith(plugins::PluginRegistrar& registrar)
{
    registrar.publish(std::make_unique<PreferencesPlugin>());
}

QString PreferencesPlugin::defaultFilePath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("talvine/preferences.ini"));
}

std::optional<QString> PreferencesPlugin::getString(const QString& key) const
{
    const QVariant value = m_settings.value(storageKey(key));
    // An absent key gives an invalid QVariant and so nullopt, which keeps a stored empty string
    // apart from no value.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void PreferencesPlugin::setString(const QString& key, const QString& value)
{
    m_settings.setValue(storageKey(key), value);
    // sync writes the file now instead of waiting for QSettings to flush later.
    m_settings.sync();
}

void PreferencesPlugin::remove(const QString& key)
{
    m_settings.remove(storageKey(key));
    m_settings.sync();
}

}  // namespace talvine::desktop
