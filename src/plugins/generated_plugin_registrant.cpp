#include "generated_plugin_registrant.h"

#include "app_links_plugin.h"
#include "file_picker_plugin.h"
#include "geolocation_plugin.h"
#include "local_notifications_plugin.h"
#include "package_info_plugin.h"
#include "preferences_plugin.h"
#include "sqlite_plugin.h"
#include "time_zone_plugin.h"
#include "url_launcher_plugin.h"
#include "web_view_plugin.h"

#include "plugins/plugin_registry.h"

namespace talvine::desktop {

QStringList generatedPluginKeys()
{
    return {
        QString::fromLatin1(plugins::AppLinks::kKey),
        QString::fromLatin1(plugins::FilePicker::kKey),
        QString::fromLatin1(plugins::LocalNotifications::kKey),
        QString::fromLatin1(plugins::TimeZone::kKey),
        QString::fromLatin1(plugins::Geolocation::kKey),
        QString::fromLatin1(plugins::PackageInfo::kKey),
        QString::fromLatin1(plugins::Preferences::kKey),
        QString::fromLatin1(plugins::Sqlite::kKey),
        QString::fromLatin1(plugins::UrlLauncher::kKey),
        QString::fromLatin1(plugins::WebViewFactory::kKey),
    };
}

void RegisterGeneratedPlugins(plugins::PluginRegistry& registry, const RunnerContext& context)
{
    {
        auto r = registry.registrarForPlugin(QString::fromLatin1(plugins::AppLinks::kKey));
        AppLinksPlugin::registerWith(r, context.initialLink);
    }
    {
        auto r = registry.registrarForPlugin(QString::fromLatin1(plugins::FilePicker::kKey));
        FilePickerPlugin::registerWith(r);
    }
    {
        auto r = registry.registrarForPlugin(QString::fromLatin1(plugins::LocalNotifications::kKey));
        LocalNotificationsPlugin::registerWith(r);
    }
    {
        auto r = registry.registrarForPlugin(QString::fromLatin1(plugins::TimeZone::kKey));
        TimeZonePlugin::registerWith(r);
    }
    {
        auto r = registry.registrarForPlugin(QString::fromLatin1(plugins::Geolocation::kKey));
        GeolocationPlugin::registerWith(r);
    }
    {
        auto r = registry.registrarForPlugin(QString::fromLatin1(plugins::PackageInfo::kKey));
        PackageInfoPlugin::registerWith(r, context.package);
    }
    {
        auto r = registry.registrarForPlugin(QString::fromLatin1(plugins::Preferences::kKey));
        PreferencesPlugin::registerWith(r);
    }
    {
        auto r = registry.registrarForPlugin(QString::fromLatin1(plugins::Sqlite::kKey));
        SqlitePlugin::registerWith(r);
    }
    {
        auto r = registry.registrarForPlugin(QString::fromLatin1(plugins::UrlLauncher::kKey));
        UrlLauncherPlugin::registerWith(r);
    }
    {
        auto r = registry.registrarForPlugin(QString::fromLatin1(plugins::WebViewFactory::kKey));
        WebViewPlugin::registerWith(r);
    }
}

}  // namespace talvine::desktop
