#pragma once

#include <QJsonObject>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppScreenHeader;
class SettingsAccountSection;
class SettingsAppearanceSection;
class SettingsLanguageSection;
class SettingsProfileHeader;
class SettingsProfileInfoSection;
class SettingsRoleSection;

// The Profile tab of both workspaces: the profile header, the basic profile information, the
// role's own section, the theme, the language and the account actions. It follows the profile,
// the theme mode and the chosen language; the sections keep their own edits.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    AppScreenHeader* header() const { return m_header; }
    SettingsProfileHeader* profileHeader() const { return m_profileHeader; }
    SettingsProfileInfoSection* infoSection() const { return m_info; }
    SettingsRoleSection* roleSection() const { return m_role; }
    SettingsAppearanceSection* appearanceSection() const { return m_appearance; }
    SettingsLanguageSection* languageSection() const { return m_language; }
    SettingsAccountSection* accountSection() const { return m_account; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The profile shown now: the latest loaded one, kept while it reloads.
    const std::optional<QJsonObject>& profile() const { return m_profile; }
    // The space kept free under the last section.
    int bottomInset() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyBottomInset();

    state::ProviderContainer& m_container;
    std::optional<QJsonObject> m_profile;
    AppScreenHeader* m_header;
    SettingsProfileHeader* m_profileHeader;
    SettingsProfileInfoSection* m_info;
    SettingsRoleSection* m_role;
    QWidget* m_roleGap;
    SettingsAppearanceSection* m_appearance;
    SettingsLanguageSection* m_language;
    SettingsAccountSection* m_account;
    QScrollArea* m_scroll;
    QWidget* m_list;
};

}  // namespace talvine
