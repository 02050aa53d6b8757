#pragma once

// The Chat tab of both workspaces ("/worker/chat", "/company/chat"): the "Chat" header over the
// signed-in user's conversations (chatConversationsProvider); a tapped conversation is pushed
// over the shell at its conversation address. The header carries the notification bell.

#include <QWidget>

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppScreenHeader;
class ChatConversationList;

class ChatScreen : public QWidget {
    Q_OBJECT
public:
    explicit ChatScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    AppScreenHeader* header() const { return m_header; }
    ChatConversationList* list() const { return m_list; }

protected:
    void changeEvent(QEvent* event) override;

private:
    AppScreenHeader* m_header;
    ChatConversationList* m_list;
};

}  // namespace talvine
