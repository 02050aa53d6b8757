#pragma once

#include "features/settings/presentation/widgets/settings_style.h"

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
    SettingsLanguageSection(state::ProviderContainer& container, const SettingsStyle& style, QWidget* parent = nullptr);

    void setStyle(const SettingsStyle& style);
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
    const SettingsStyle* m_style;
    QString m_code;
    AppClickable* m_row = nullptr;
    QWidget* m_body = nullptr;
};

}  // namespace talvine
