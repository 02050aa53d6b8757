/*
 * Stores and reads a per-user role hint in the preferences; both calls do nothing without a
 * preferences store or with an empty user id.
 */
#include "core/routes/home_role_hint.h"

#include "core/di/app_plugins.h"
#include "plugins/preferences.h"

namespace talvine {

QString HomeRoleHint::keyFor(const QString& userId)
{
    // E.g. id "u1" gives the key "home_role_u1".
    return QStringLiteral("home_role_") + userId;
}

std::optional<QString> HomeRoleHint::read(const QString& userId)
{
    auto* preferences = AppPlugins::get<plugins::Preferences>();
    if (!preferences || userId.isEmpty())
        return std::nullopt;
    return preferences->getString(keyFor(userId));
}

void HomeRoleHint::write(const QString& userId, const QString& role)
{
    auto* preferences = AppPlugins::get<plugins::Preferences>();
    if (!preferences || userId.isEmpty())
        return;
    preferences->setString(keyFor(userId), role);
}

}  // namespace talvine
