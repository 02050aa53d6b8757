#pragma once

// One open conversation: the header with the counterpart's avatar and name and a back arrow, the
// messages (or, in their place, the lock a worker sees before the company has written, the
// unavailable page, or the first page's error with "Retry"), and the composer. The model is a
// ChatDetailController; this widget binds it to the message list, the pill and the composer and
// shows a failed send as an error toast.
//
//   auto* detail = new ChatDetail(container, otherUserId, name, avatarUrl, avatarVersion);
//   connect(detail, &ChatDetail::backRequested, this, [] { router->pop(); });

#include "features/chat/chat_log.h"
#include "features/chat/presentation/controllers/chat_detail_controller.h"
#include "features/chat/presentation/widgets/chat_style.h"
#include "shared/widgets/app/async_action.h"

#include <QWidget>

class QStackedLayout;

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppButton;
class AppScreenHeader;
class AppText;
class ChatMessageComposer;
class ChatMessageListPane;
class ProfileAvatar;

class ChatDetail : public QWidget {
    Q_OBJECT
public:
    // What stands between the header and the composer.
    enum class Body { messages, locked, unavailable, error };

    ChatDetail(state::ProviderContainer& container, const QString& otherUserId, const QString& name,
               const QString& avatarUrl, const QString& avatarVersion, ChatDetailController::Options options = {},
               const ChatDetailStyle& style = chatDetailStyle(), QWidget* parent = nullptr);

    ChatDetailController* controller() const { return m_chat; }
    Body body() const { return m_body; }
    // The sentence of the body when it is not the messages (the lock, unavailable, the error).
    QString bodyText() const;

    AppScreenHeader* header() const { return m_header; }
    ProfileAvatar* avatar() const { return m_avatar; }
    AppText* nameText() const { return m_name; }
    ChatMessageListPane* messageList() const { return m_list; }
    ChatMessageComposer* composer() const { return m_composer; }
    AppButton* retryButton() const { return m_retryButton; }

signals:
    void backRequested();

private:
    void refresh();
    void send(const QString& text);
    void retry();

    ChatDetailController* m_chat;
    AppScreenHeader* m_header;
    ProfileAvatar* m_avatar;
    AppText* m_name;
    QStackedLayout* m_bodyStack;
    ChatMessageListPane* m_list;
    QWidget* m_locked;
    QWidget* m_unavailable;
    QWidget* m_error;
    AppText* m_lockedText;
    AppText* m_unavailableText;
    AppText* m_errorText;
    AppButton* m_retryButton;
    ChatMessageComposer* m_composer;
    Body m_body = Body::messages;
    bool m_retrying = false;
    AsyncAction m_retry{this, lcChat};
};

}  // namespace talvine
