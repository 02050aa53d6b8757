/*
 * Wraps the auth server's user JSON, rejecting objects whose id is missing, empty or not a string.
 */
#include "supabase/user.h"

namespace talvine::supabase {

std::optional<User> User::fromJson(const QJsonObject& json)
{
    if (json.value(QStringLiteral("id")).toString().isEmpty())
        return std::nullopt;
    User user;
    user.m_json = json;
    return user;
}

}  // namespace talvine::supabase
