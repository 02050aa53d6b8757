#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

namespace talvine::supabase {

// The authenticated user as the auth server describes it. json() keeps every member.
class User {
public:
    static std::optional<User> fromJson(const QJsonObject& json);  // nothing without an id

    QString id() const { return m_json.value(QStringLiteral("id")).toString(); }
    QString email() const { return m_json.value(QStringLiteral("email")).toString(); }
    QJsonObject userMetadata() const { return m_json.value(QStringLiteral("user_metadata")).toObject(); }
    QJsonObject appMetadata() const { return m_json.value(QStringLiteral("app_metadata")).toObject(); }
    const QJsonObject& json() const { return m_json; }

    friend bool operator==(const User&, const User&) = default;

private:
    QJsonObject m_json;
};

}  // namespace talvine::supabase

Q_DECLARE_METATYPE(talvine::supabase::User)
