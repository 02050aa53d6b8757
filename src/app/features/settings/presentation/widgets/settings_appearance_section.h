#pragma once

#include "core/theme/theme_provider.h"
#include "features/settings/presentation/widgets/settings_style.h"

#include <QList>
#include <QWidget>

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppClickable;

// The theme choice: system, light and dark, the current one checked; a tap applies and stores
// the mode.
class SettingsAppearanceSection : public QWidget {
    Q_OBJECT
public:
    SettingsAppearanceSection(state::ProviderContainer& container, const SettingsStyle& style,
                              QWidget* parent = nullptr);

    void setStyle(const SettingsStyle& style);
    void setCurrentMode(ThemeMode mode);
    // The tiles in order (system, light, dark); the current one is checked.
    const QList<AppClickable*>& tiles() const { return m_tiles; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    state::ProviderContainer& m_container;
    const SettingsStyle* m_style;
    ThemeMode m_mode = ThemeMode::system;
    QList<AppClickable*> m_tiles;
    QWidget* m_body = nullptr;
};

}  // namespace talvine
