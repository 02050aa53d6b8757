#pragma once

#include "core/localization/app_locale.h"
#include "state/notifier_provider.h"

namespace talvine {

// The chosen UI language, remembered under "selected_locale". An unset locale (isSet() false)
// lets the system's languages decide.
class LocaleNotifier : public state::Notifier<AppLocale> {
public:
    AppLocale build(state::Ref& ref) override;
    // Stores the locale's canonical language code, then makes it the state.
    void setLocale(const AppLocale& locale);
};

// Never disposed.
inline const state::NotifierProvider<LocaleNotifier> localeProvider;

}  // namespace talvine
