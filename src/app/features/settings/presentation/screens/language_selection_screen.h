#pragma once

// The language choice ("/language-selection"): English or Turkish, with fixed texts in both
// languages since none is chosen yet. It follows the stored choice (localeProvider); "Continue /
// Devam Et" is enabled once a language is set and returns to the settings when the screen was
// pushed from there, else goes on to "/".

#include <QWidget>

namespace talvine::state {
class ProviderContainer;
}

namespace talvine {

class AppButton;

class LanguageSelectionScreen : public QWidget {
    Q_OBJECT
public:
    explicit LanguageSelectionScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    // The tiles in order: English, then Turkish.
    QWidget* englishTile() const { return m_tiles[0]; }
    QWidget* turkishTile() const { return m_tiles[1]; }
    AppButton* continueButton() const { return m_continue; }
    // The language code of the selected tile, or empty.
    QString selectedCode() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showLocale(const QString& canonicalCode);
    void choose(const QString& code);
    void proceed();

    state::ProviderContainer& m_container;
    QWidget* m_tiles[2];
    AppButton* m_continue;
    QString m_selected;
};

}  // namespace talvine
