/*
 * Lays out the settings screen's centred header column (avatar, name, e-mail, role badge) and
 * fills it from a profile row. setProfile reads "full_name", "avatar_url" and "updated_at" through
 * rowText, shows "User" for an empty name, and shows the badge only when settingsRoleOf yields a
 * role.
 */
#include "features/settings/presentation/widgets/settings_profile_header.h"

#include "core/theme/app_spacing.h"
#include "features/settings/presentation/widgets/settings_role_section.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/status/app_badge.h"

namespace talvine {

using namespace layout;

SettingsProfileHeader::SettingsProfileHeader(const SettingsStyle& style, QWidget* parent)
    : QWidget(parent),
      m_avatar(new ProfileAvatar(72)),
      m_name(new AppText(QString(), style.name, Qt::AlignHCenter)),
      m_email(new AppText(QString(), style.email, Qt::AlignHCenter)),
      m_badge(new AppBadge(QString(), AppBadgeVariant::secondary))
{
    // A separate spacer so it can be hidden together with the badge, leaving no empty gap under
    // the e-mail when there is no role.
    m_badgeGap = new QWidget;
    m_badgeGap->setFixedHeight(AppSpacing::sm);
    setColumn(this,
              {aligned(m_avatar, Qt::AlignHCenter), gap(AppSpacing::lg), m_name, gap(AppSpacing::xxs), m_email,
               m_badgeGap, aligned(m_badge, Qt::AlignHCenter)});
}

void SettingsProfileHeader::setProfile(const std::optional<QJsonObject>& profile, const QString& email)
{
    const QString name = rowText(profile, "full_name");
    m_avatar->setProfile(name, rowText(profile, "avatar_url"), rowText(profile, "updated_at"));
    m_name->setText(name.isEmpty() ? QStringLiteral("User") : name);
    m_email->setText(email);
    QString role = settingsRoleOf(profile);
    // Only the first letter is raised, e.g. "company" becomes "Company"; the empty check keeps
    // role[0] in range.
    if (!role.isEmpty())
        role[0] = role[0].toUpper();
    m_badge->setLabel(role);
    m_badge->setVisible(!role.isEmpty());
    m_badgeGap->setVisible(!role.isEmpty());
}

}  // namespace talvine
