/*
 * Shows the section for the profile's role and keeps it while the role stays the same. setProfile
 * turns the role into a kind (none, company or worker), swaps the child section only when the kind
 * changes, and hands every profile to the current section. setStyle keeps the style for later
 * sections and passes it to the current one.
 */
#include "features/settings/presentation/widgets/settings_role_section.h"

#include "features/settings/presentation/widgets/settings_company_role_section.h"
#include "features/settings/presentation/widgets/settings_worker_role_section.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/layout/layout_builders.h"

#include <QLayout>

namespace talvine {

QString settingsRoleOf(const std::optional<QJsonObject>& profile)
{
    return profile ? rowrules::stringOrNull(profile->value(QStringLiteral("role"))).value_or(QString()) : QString();
}

SettingsRoleSection::SettingsRoleSection(state::ProviderContainer& container, const SettingsStyle& style,
                                         QWidget* parent)
    : QWidget(parent), m_container(container), m_style(&style)
{
    layout::setColumn(this, {});
}

void SettingsRoleSection::setProfile(const QString& role, const std::optional<QJsonObject>& profile)
{
    // Any non-empty role other than "company" becomes worker, so a change between two such roles
    // keeps the same section.
    const QString kind = role.isEmpty()    ? QString()
        : role == QLatin1String("company") ? role
                                           : QStringLiteral("worker");
    if (kind != m_kind) {
        m_kind = kind;
        if (m_section) {
            // The old section is hidden now and deleted when control returns to the event loop, so
            // calls still running on it can finish.
            m_section->hide();
            m_section->deleteLater();
        }
        m_section = nullptr;
        if (kind == QLatin1String("company"))
            m_section = new SettingsCompanyRoleSection(m_container, *m_style);
        else if (!kind.isEmpty())
            m_section = new SettingsWorkerRoleSection(m_container, *m_style);
        if (m_section)
            layout()->addWidget(m_section);
    }
    if (m_section)
        m_section->setProfile(profile);
}

void SettingsRoleSection::setStyle(const SettingsStyle& style)
{
    m_style = &style;
    if (m_section)
        m_section->setStyle(style);
}

}  // namespace talvine
