/*
 * Builds AuthUserFields from an auth user object: a missing id gives empty text, a non-text email
 * gives null, and missing or non-object metadata gives an empty object.
 */
#include "shared/models/auth_user_fields.h"

namespace talvine {

AuthUserFields AuthUserFields::fromUserJson(const QJsonObject& user)
{
    AuthUserFields fields;
    fields.id = user.value(QLatin1String("id")).toString();
    const QJsonValue email = user.value(QLatin1String("email"));
    fields.email = email.isString() ? email : QJsonValue(QJsonValue::Null);
    fields.metadata = user.value(QLatin1String("user_metadata")).toObject();
    return fields;
}

}  // namespace talvine
