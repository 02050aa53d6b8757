#include "features/settings/presentation/widgets/settings_profile_header.h"

#include "core/theme/app_spacing.h"
#include "features/settings/presentation/widgets/settings_role_section.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/status/app_badge.h"

namespace talvine {

using namespace layout;

namespace {

QString textOf(const std::optional<QJsonObject>& profile, const char* key)
{
    return profile ? rowrules::stringOrNull(profile->value(QLatin1String(key))).value_or(QString()) : QString();
}

}  // namespace

SettingsProfileHeader::SettingsProfileHeader(QWidget* parent)
    : QWidget(parent),
      m_avatar(new ProfileAvatar(72)),
      m_name(new AppText(QString(), kitFont(20, 700), QColor(), Qt::AlignHCenter)),
      m_email(new AppText(QString(), kitFont(13), QColor(), Qt::AlignHCenter)),
      m_badge(new AppBadge(QString(), AppBadgeVariant::secondary))
{
    m_badgeGap = new QWidget;
    m_badgeGap->setFixedHeight(AppSpacing::sm);
    setColumn(this,
              {aligned(m_avatar, Qt::AlignHCenter), gap(AppSpacing::lg), m_name, gap(AppSpacing::xxs), m_email,
               m_badgeGap, aligned(m_badge, Qt::AlignHCenter)});
}

void SettingsProfileHeader::setProfile(const std::optional<QJsonObject>& profile, const QString& email,
                                       const SettingsSectionColors& colors)
{
    const QString name = textOf(profile, "full_name");
    m_avatar->setProfile(name, textOf(profile, "avatar_url"), textOf(profile, "updated_at"));
    m_name->setText(name.isEmpty() ? QStringLiteral("User") : name);
    m_name->setColor(colors.primaryText);
    m_email->setText(email);
    m_email->setColor(colors.secondaryText);
    QString role = settingsRoleOf(profile);
    if (!role.isEmpty())
        role[0] = role[0].toUpper();
    m_badge->setLabel(role);
    m_badge->setVisible(!role.isEmpty());
    m_badgeGap->setVisible(!role.isEmpty());
}

}  // namespace talvine
