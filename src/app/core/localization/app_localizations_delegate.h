#pragma once

#include "core/localization/app_localizations.h"

namespace talvine {

// Gives the application the AppLocalizations of a locale.
class AppLocalizationsDelegate {
public:
    static bool isSupported(const AppLocale& locale)
    {
        return AppLocalizations::supportedLanguageCodes().contains(locale.canonicalLanguageCode());
    }
    // Available at once: the table is in memory.
    static AppLocalizations load(const AppLocale& locale) { return AppLocalizations(locale); }
    static bool shouldReload() { return false; }
};

}  // namespace talvine
