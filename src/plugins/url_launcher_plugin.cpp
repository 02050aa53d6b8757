#include "url_launcher_plugin.h"

#include <QDesktopServices>

namespace talvine::desktop {

void UrlLauncherPlugin::registerWith(plugins::PluginRegistrar& registrar)
{
    registrar.publish(std::make_unique<UrlLauncherPlugin>());
}

QCoro::Task<bool> UrlLauncherPlugin::launch(QUrl url)
{
    // Only web addresses go to the browser; anything else would hand a local file or program
    // to the desktop's opener.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return false;
    co_return QDesktopServices::openUrl(url);
}

}  // namespace talvine::desktop
