/*
 * Keeps the chosen UI language as notifier state, reading it from the preferences store when built
 * and writing it back on each change.
 */
#include "core/localization/locale_provider.h"

#include "core/di/app_plugins.h"
#include "core/localization/locale_keys.h"
#include "plugins/preferences.h"

namespace talvine {

AppLocale LocaleNotifier::build(state::Ref&)
{
    // The preferences store answers at once, so the stored choice is the first state.
    auto* preferences = AppPlugins::get<plugins::Preferences>();
    const std::optional<QString> stored
        = preferences ? preferences->getString(QString::fromLatin1(LocaleKeys::kSelectedLocale)) : std::nullopt;
    // An absent or empty stored value gives an unset AppLocale.
    if (!stored || stored->isEmpty())
        return AppLocale();
    return AppLocale(*stored);
}

void LocaleNotifier::setLocale(const AppLocale& locale)
{
    if (auto* preferences = AppPlugins::get<plugins::Preferences>())
        preferences->setString(QString::fromLatin1(LocaleKeys::kSelectedLocale), locale.canonicalLanguageCode());
    // The state changes even without a preferences store; the choice then lasts only for this run.
    setState(locale);
}

}  // namespace talvine
