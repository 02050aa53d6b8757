/*
 * Hosts one open conversation as a page. openConversation pushes the conversation's location on
 * the router unless the top page already shows that counterpart. ChatDetailScreen keeps the
 * route's counterpart fields and builds a ChatDetail whose controller marks the counterpart's
 * notifications read through the notification service. It also paints the theme background and
 * pops the router when the detail asks to go back.
 */
#include "features/chat/presentation/screens/chat_detail_screen.h"

#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "core/utils/uuid_text.h"
#include "features/chat/presentation/widgets/chat_detail.h"
#include "features/notifications/data/datasources/notification_service.h"
#include "router/router.h"
#include "shared/widgets/layout/layout_builders.h"
#include "state/provider_container.h"

#include <QPainter>

namespace talvine {
namespace {

// openConversation compares this text with matchedPath, so it must equal the pattern the
// conversation route reports for the duplicate check to hold.
const QString kConversationPattern = QStringLiteral("/chat/:otherUserId");
const QString kOtherUserId = QStringLiteral("otherUserId");

// Counterpart ids name the same person when their canonical forms agree.
bool sameCounterpart(const QString& a, const QString& b)
{
    const std::optional<QString> left = canonicalUuidText(a);
    const std::optional<QString> right = canonicalUuidText(b);
    // Ids that canonicalUuidText maps to one text count as one person; if either side has no
    // canonical form, only exact text equality counts.
    return left && right ? *left == *right : a == b;
}

}  // namespace

void openConversation(router::Router& router, const QString& otherUserId, const QString& name, const QString& avatarUrl,
                      const QString& avatarVersion)
{
    // hasPage is checked first so matchedPath and currentState are read only when a page is on the
    // stack.
    if (router.hasPage() && router.matchedPath() == kConversationPattern
        && sameCounterpart(router.currentState().pathParameter(kOtherUserId), otherUserId))
        return;
    router.push(conversationLocation(otherUserId, name, avatarUrl, avatarVersion));
}

ChatDetailScreen::ChatDetailScreen(state::ProviderContainer& container, const QString& otherUserId,
                                   const QString& otherUserName, const std::optional<QString>& otherUserAvatarUrl,
                                   const std::optional<QString>& otherUserUpdatedAt, QWidget* parent)
    : QWidget(parent),
      m_otherUserId(otherUserId),
      m_otherUserName(otherUserName),
      m_otherUserAvatarUrl(otherUserAvatarUrl),
      m_otherUserUpdatedAt(otherUserUpdatedAt)
{
    setObjectName(QStringLiteral("ChatDetailScreen"));
    // Reading the conversation also marks the counterpart's message notifications read.
    ChatDetailController::Options options;
    // The service pointer is read once here and copied into the callback, so the callback needs no
    // container later.
    options.markNotificationsRead = [service = container.read(notificationServiceProvider)](QString counterpartId) {
        return service->markConversationNotificationsRead(std::move(counterpartId));
    };
    // An absent avatar address or avatar version reaches the detail as an empty string.
    m_detail = new ChatDetail(container, m_otherUserId, m_otherUserName, m_otherUserAvatarUrl.value_or(QString()),
                              m_otherUserUpdatedAt.value_or(QString()), std::move(options));
    layout::setContent(this, m_detail);
    // The container is captured by reference, so it must outlive this screen. The router is looked
    // up on each back request, and canPop keeps the last page from being popped.
    connect(m_detail, &ChatDetail::backRequested, this, [&container] {
        router::Router* router = container.read(appRouterProvider);
        if (router && router->canPop())
            router->pop();
    });
}

void ChatDetailScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::backgroundColorOf(this));
}

}  // namespace talvine
