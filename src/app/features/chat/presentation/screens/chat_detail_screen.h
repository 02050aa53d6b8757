#pragma once

#include "shared/widgets/app/route_placeholder_page.h"

#include <optional>

namespace talvine {

// The open conversation with one other user. Placeholder until the screen is built.
class ChatDetailScreen : public RoutePlaceholderPage {
public:
    ChatDetailScreen(const QString& otherUserId, const QString& otherUserName,
                     const std::optional<QString>& otherUserAvatarUrl, const std::optional<QString>& otherUserUpdatedAt,
                     QWidget* parent = nullptr)
        : RoutePlaceholderPage(QStringLiteral("/chat/") + otherUserId,
                               {QStringLiteral("ChatDetailScreen"), otherUserName}, parent),
          m_otherUserId(otherUserId), m_otherUserName(otherUserName), m_otherUserAvatarUrl(otherUserAvatarUrl),
          m_otherUserUpdatedAt(otherUserUpdatedAt)
    {
    }

    const QString& otherUserId() const { return m_otherUserId; }
    const QString& otherUserName() const { return m_otherUserName; }
    const std::optional<QString>& otherUserAvatarUrl() const { return m_otherUserAvatarUrl; }
    const std::optional<QString>& otherUserUpdatedAt() const { return m_otherUserUpdatedAt; }

private:
    QString m_otherUserId;
    QString m_otherUserName;
    std::optional<QString> m_otherUserAvatarUrl;
    std::optional<QString> m_otherUserUpdatedAt;
};

}  // namespace talvine
