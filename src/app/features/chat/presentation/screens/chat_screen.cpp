/*
 * Builds the Chat tab: a nested header carrying the notification bell over the conversation list,
 * which is fed by chatConversationsProvider. A selected conversation becomes a router push through
 * openConversation, which skips the push when that conversation is already on top.
 */
#include "features/chat/presentation/screens/chat_screen.h"

#include "core/localization/app_localizations.h"
#include "core/routes/router_provider.h"
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/chat/presentation/screens/chat_detail_screen.h"
#include "features/chat/presentation/widgets/chat_conversation_list.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "state/provider_container.h"

#include <QEvent>

namespace talvine {

ChatScreen::ChatScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_header(AppScreenHeader::nested(AppLocalizations::of(this).chat())),
      m_list(new ChatConversationList)
{
    using namespace layout;
    setObjectName(QStringLiteral("ChatScreen"));
    m_header->addAction(new NotificationBellAction(container));
    setAttribute(Qt::WA_TranslucentBackground);
    // The list sits in a desktop content wrapper with the style's screen padding and fills the
    // space below the header.
    setColumn(this, {m_header, fill(new DesktopContentWrapper(m_list, chatConversationListStyle().screenPadding))});
    // fireImmediately hands the list the provider's current value at once rather than only on the
    // next change.
    container.listen(chatConversationsProvider, this,
                     [this](const state::AsyncValue<QList<QJsonObject>>& value) { m_list->setValue(value); },
                     {.fireImmediately = true});
    connect(m_list, &ChatConversationList::conversationSelected, this,
            [&container](const QString& avatarUrl, const QString& name, const QString& otherId,
                         const QString& avatarVersion) {
                // With no router available the tap does nothing.
                if (router::Router* router = container.read(appRouterProvider))
                    openConversation(*router, otherId, name, avatarUrl, avatarVersion);
            });
}

void ChatScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The title was set once at construction, so a language change must set it again in the new
    // language.
    if (event->type() == QEvent::LanguageChange)
        m_header->setTitle(AppLocalizations::of(this).chat());
}

}  // namespace talvine
