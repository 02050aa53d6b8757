#pragma once

#include <QString>
#include <optional>

namespace talvine {

// The role of the signed-in user, kept in memory so the redirect gate need not read the `users`
// row on every navigation. Its answer is bound to the user id it was written for.
class SessionRoleCache {
public:
    void write(const QString& userId, const QString& role)
    {
        m_userId = userId;
        m_role = role;
    }
    std::optional<QString> readRole(const QString& userId) const
    {
        return m_userId && *m_userId == userId ? m_role : std::nullopt;
    }
    void clear()
    {
        m_userId.reset();
        m_role.reset();
    }

    const std::optional<QString>& userId() const { return m_userId; }

private:
    std::optional<QString> m_userId;
    std::optional<QString> m_role;
};

}  // namespace talvine
