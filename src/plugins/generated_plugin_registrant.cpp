/*
 * Wires the ten native plugins into a plugin registry and lists their keys.
 * RegisterGeneratedPlugins gets a registrar from the registry for each plugin interface, under
 * that interface's kKey, and hands it to the matching plugin class's registerWith. Two of these
 * take values from the RunnerContext: the start link and hand-off server go to app links, and the
 * package data goes to package info. generatedPluginKeys returns the same ten keys as Latin-1
 * strings.
 */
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
    // The order matches RegisterGeneratedPlugins; a plugin added there needs its key added here
    // too, or the two lists no longer agree.
    return {
        QString::fromLatin1(plugins::AppLinks::kKey),           QString::fromLatin1(plugins::FilePicker::kKey),
        QString::fromLatin1(plugins::LocalNotifications::kKey), QString::fromLatin1(plugins::TimeZone::kKey),
        QString::fromLatin1(plugins::Geolocation::kKey),        QString::fromLatin1(plugins::PackageInfo::kKey),
        QString::fromLatin1(plugins::Preferences::kKey),        QString::fromLatin1(plugins::Sqlite::kKey),
        QString::fromLatin1(plugins::UrlLauncher::kKey),        QString::fromLatin1(plugins::WebViewFactory::kKey),
    };
}

namespace {
// Asks the registry for the slot under the plugin's key and lets the plugin register there.
template <class Interface, class Register>
void registerPlugin(plugins::PluginRegistry& registry, Register&& registerWith)
{
    // The slot is named by the interface's kKey, not by the implementing class, so WebViewPlugin
    // registers under WebViewFactory's key.
    auto registrar = registry.registrarForPlugin(QString::fromLatin1(Interface::kKey));
    registerWith(registrar);
}
}  // namespace

void RegisterGeneratedPlugins(plugins::PluginRegistry& registry, const RunnerContext& context)
{
    using R = plugins::PluginRegistrar;
    // Capturing context by reference is sound because registerPlugin calls the lambda at once,
    // before RegisterGeneratedPlugins returns.
    registerPlugin<plugins::AppLinks>(
        registry, [&](R& r) { AppLinksPlugin::registerWith(r, context.initialLink, context.linkServer); });
    registerPlugin<plugins::FilePicker>(registry, [](R& r) { FilePickerPlugin::registerWith(r); });
    registerPlugin<plugins::LocalNotifications>(registry, [](R& r) { LocalNotificationsPlugin::registerWith(r); });
    registerPlugin<plugins::TimeZone>(registry, [](R& r) { TimeZonePlugin::registerWith(r); });
    registerPlugin<plugins::Geolocation>(registry, [](R& r) { GeolocationPlugin::registerWith(r); });
    // registerWith takes PackageInfoData by value, so the plugin gets its own copy of
    // context.package.
    registerPlugin<plugins::PackageInfo>(registry, [&](R& r) { PackageInfoPlugin::registerWith(r, context.package); });
    registerPlugin<plugins::Preferences>(registry, [](R& r) { PreferencesPlugin::registerWith(r); });
    registerPlugin<plugins::Sqlite>(registry, [](R& r) { SqlitePlugin::registerWith(r); });
    registerPlugin<plugins::UrlLauncher>(registry, [](R& r) { UrlLauncherPlugin::registerWith(r); });
    registerPlugin<plugins::WebViewFactory>(registry, [](R& r) { WebViewPlugin::registerWith(r); });
}

}  // namespace talvine::desktop
