#pragma once

// One conversation of the list: the counterpart's avatar and name, the last message's preview,
// the date of the last message and, while messages are unread, a blue dot under it. A tap
// selects the conversation (tapped(), from the card).
//
//   auto* tile = new ChatConversationTile;
//   tile->setConversation(name, preview, QStringLiteral("2024-05-01"), avatarUrl, updatedAt, true);
//   connect(tile, &ChatConversationTile::tapped, this, [=] { open(id); });

#include "features/chat/presentation/widgets/chat_style.h"
#include "shared/widgets/media/profile_list_card.h"

namespace talvine {

class AppText;

class ChatConversationTile : public ProfileListCard {
    Q_OBJECT
public:
    explicit ChatConversationTile(const ThemedStyle<ChatConversationTileStyle>& style = chatConversationTileStyle(),
                                  QWidget* parent = nullptr);

    // The texts are shown as plain text; an empty preview leaves out the second line.
    void setConversation(const QString& name, const QString& preview, const QString& timeText, const QString& avatarUrl,
                         const QString& avatarVersion, bool unread);

    AppText* timeText() const { return m_time; }
    bool showsUnreadDot() const;

private:
    AppText* m_time;
    QWidget* m_dot;
};

}  // namespace talvine
