#pragma once

// The open conversation ("/chat/:otherUserId"), pushed over the workspaces: the route's
// counterpart id, name, avatar address and avatar version, and the ChatDetail of that
// conversation on the app background; its back arrow closes the page when there is one to go
// back to.
//
//   openConversation(*router, otherId, name, avatarUrl, avatarVersion);   // from a list, a sheet

#include <QWidget>

#include <optional>

namespace talvine {

namespace router {
class Router;
}
namespace state {
class ProviderContainer;
}

class ChatDetail;

// Pushes the conversation with that counterpart at its conversation address, unless that very
// conversation is already the page on top (a second page of one conversation is never opened).
void openConversation(router::Router& router, const QString& otherUserId, const QString& name,
                      const QString& avatarUrl = {}, const QString& avatarVersion = {});

class ChatDetailScreen : public QWidget {
    Q_OBJECT
public:
    ChatDetailScreen(state::ProviderContainer& container, const QString& otherUserId, const QString& otherUserName,
                     const std::optional<QString>& otherUserAvatarUrl, const std::optional<QString>& otherUserUpdatedAt,
                     QWidget* parent = nullptr);

    const QString& otherUserId() const { return m_otherUserId; }
    const QString& otherUserName() const { return m_otherUserName; }
    const std::optional<QString>& otherUserAvatarUrl() const { return m_otherUserAvatarUrl; }
    const std::optional<QString>& otherUserUpdatedAt() const { return m_otherUserUpdatedAt; }

    ChatDetail* detail() const { return m_detail; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_otherUserId;
    QString m_otherUserName;
    std::optional<QString> m_otherUserAvatarUrl;
    std::optional<QString> m_otherUserUpdatedAt;
    ChatDetail* m_detail = nullptr;
};

}  // namespace talvine
