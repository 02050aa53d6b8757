/*
 * Maps theme modes to their stored names and back, and keeps the current mode as notifier state.
 * The first build returns system and queues a restore for a later turn of the event loop. The
 * restore reads the signed-in user's key, then the machine-wide key, and adopts the stored name
 * only if it is recognised. setThemeMode sets the state before it writes both keys, so listeners
 * see the change without waiting for storage.
 */
#include "core/theme/theme_provider.h"

#include "core/di/app_plugins.h"
#include "core/di/supabase_client_provider.h"
#include "plugins/preferences.h"

#include <QPointer>
#include <QTimer>

namespace talvine {

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    // system breaks out of the switch so that it shares the final return with any value outside
    // the enum, and both give "system".
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("system");
}

std::optional<ThemeMode> themeModeFromName(const QString& name)
{
    if (name == QLatin1String("system"))
        return ThemeMode::system;
    if (name == QLatin1String("light"))
        return ThemeMode::light;
    if (name == QLatin1String("dark"))
        return ThemeMode::dark;
    // Matching is exact and case-sensitive, so "Dark" or an empty string gives none, and the
    // restore then leaves the state as it is.
    return std::nullopt;
}

ThemeMode ThemeModeNotifier::build(state::Ref&)
{
    if (!m_restoreStarted) {
        m_restoreStarted = true;
        // The restore runs after the build, so the first state is always system.
        QTimer::singleShot(0, this, [self = QPointer<ThemeModeNotifier>(this)] {
            if (self && self->mounted())
                self->_restoreThemeMode();
        });
    }
    return ThemeMode::system;
}

std::optional<QString> ThemeModeNotifier::_userScopedStorageKey() const
{
    if (!mounted())
        return std::nullopt;
    supabase::SupabaseClient* client = ref().read(supabaseClientProvider);
    const std::optional<supabase::User> user = client ? client->auth().currentUser() : std::nullopt;
    if (!user || user->id().isEmpty())
        return std::nullopt;
    return QStringLiteral("theme_mode_") + user->id();
}

void ThemeModeNotifier::_restoreThemeMode()
{
    auto* preferences = AppPlugins::get<plugins::Preferences>();
    if (!preferences)
        return;
    const std::optional<QString> userKey = _userScopedStorageKey();
    std::optional<QString> stored = preferences->getString(userKey.value_or(QString()));
    if (!stored)
        stored = preferences->getString(QString::fromLatin1(kThemeModeKey));
    if (!stored)
        return;
    if (const std::optional<ThemeMode> mode = themeModeFromName(*stored))
        setState(*mode);
}

QCoro::Task<void> ThemeModeNotifier::setThemeMode(ThemeMode mode)
{
    if (mode == state())
        co_return;
    setState(mode);
    auto* preferences = AppPlugins::get<plugins::Preferences>();
    if (!preferences)
        co_return;
    const QString name = themeModeName(mode);
    // The machine-wide key is written even when a user is signed in, so a later restore without a
    // session starts from this choice.
    preferences->setString(QString::fromLatin1(kThemeModeKey), name);
    if (const std::optional<QString> userKey = _userScopedStorageKey())
        preferences->setString(*userKey, name);
}

}  // namespace talvine
