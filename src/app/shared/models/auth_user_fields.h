#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace talvine {

// What the profile contract reads of the signed-in (auth) user: its id, its e-mail address
// (text or null) and its user metadata (filled by the sign-in provider; empty when absent).
struct AuthUserFields {
    QString id;
    QJsonValue email = QJsonValue::Null;
    QJsonObject metadata;

    // From the auth server's user object ("id", "email", "user_metadata").
    static AuthUserFields fromUserJson(const QJsonObject& user);
};

}  // namespace talvine
