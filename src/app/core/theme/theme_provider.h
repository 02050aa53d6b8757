#pragma once

#include "state/notifier_provider.h"

#include <QString>

#include <optional>

namespace talvine {

// Light, dark, or whatever the system uses.
enum class ThemeMode { system, light, dark };

QString themeModeName(ThemeMode mode);
std::optional<ThemeMode> themeModeFromName(const QString& name);

// The theme mode, remembered under "theme_mode" (the last choice on this machine) and
// "theme_mode_<user id>" (the signed-in user's choice). Starts as system; the stored choice
// follows once the restore has run.
class ThemeModeNotifier : public state::Notifier<ThemeMode> {
public:
    static constexpr const char kThemeModeKey[] = "theme_mode";

    ThemeMode build(state::Ref& ref) override;
    // Sets the state at once, then stores the mode under "theme_mode" and, with a signed-in user,
    // under that user's key. Setting the current mode does nothing.
    QCoro::Task<void> setThemeMode(ThemeMode mode);

private:
    void _restoreThemeMode();
    // "theme_mode_" and the session user's id; none without a session.
    std::optional<QString> _userScopedStorageKey() const;

    bool m_restoreStarted = false;
};

// Never disposed; the session boundary invalidates it when the signed-in user changes.
inline const state::NotifierProvider<ThemeModeNotifier> themeModeProvider;

}  // namespace talvine
