#pragma once

#include "features/settings/presentation/widgets/settings_profile_section.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace talvine {

namespace state {
class ProviderContainer;
}

// The profile's role as text, "" when absent.
QString settingsRoleOf(const std::optional<QJsonObject>& profile);

// The role's own section: nothing for an empty role, the company's details for "company", the
// worker's professional details for any other role. The section lives while the role stays.
class SettingsRoleSection : public QWidget {
    Q_OBJECT
public:
    SettingsRoleSection(state::ProviderContainer& container, const SettingsStyle& style, QWidget* parent = nullptr);

    void setProfile(const QString& role, const std::optional<QJsonObject>& profile);
    void setStyle(const SettingsStyle& style);
    // The worker's or the company's section, or nullptr.
    SettingsProfileSection* section() const { return m_section; }

private:
    state::ProviderContainer& m_container;
    const SettingsStyle* m_style;
    QString m_kind;
    QPointer<SettingsProfileSection> m_section;
};

}  // namespace talvine
