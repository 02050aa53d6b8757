#pragma once

#include "features/settings/presentation/widgets/settings_section_colors.h"

#include <QWidget>

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppClickable;
class AppText;

// The language choice: one row naming the current language ("Turkish" for a chosen "tr", else
// "English"), which opens the language selection screen.
class SettingsLanguageSection : public QWidget {
    Q_OBJECT
public:
    SettingsLanguageSection(state::ProviderContainer& container, const SettingsSectionColors& colors,
                            QWidget* parent = nullptr);

    void setColors(const SettingsSectionColors& colors);
    // The chosen language code ("" when none was chosen).
    void setLanguageCode(const QString& code);
    AppClickable* row() const { return m_row; }
    // The name of the current language as shown.
    QString currentLanguageName() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    state::ProviderContainer& m_container;
    SettingsSectionColors m_colors;
    QString m_code;
    AppClickable* m_row = nullptr;
    QWidget* m_body = nullptr;
};

}  // namespace talvine
