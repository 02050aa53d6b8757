/*
 * Assembles one conversation page around a ChatDetailController. The controller's messages feed
 * the message list. refresh reads the controller's load and access state to pick one page of a
 * stacked body (messages, locked, unavailable or error) and to set the composer hint, the sending
 * state and the jump pill. Scroll positions and pill clicks flow back to the controller. A send
 * goes to the controller with a callback that may clear the field or show a toast. Retry runs
 * through an AsyncAction whose busy state keeps the error page up.
 */
#include "features/chat/presentation/widgets/chat_detail.h"

#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/chat/presentation/widgets/chat_message_composer.h"
#include "features/chat/presentation/widgets/chat_message_list_pane.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"

#include <QStackedLayout>

namespace talvine {
namespace {

const QString kTypeAMessage = QStringLiteral("Type a message...");

// The avatar and the name, together at most the style's title width, centred in the room the
// header gives.
class CounterpartTitle : public QWidget {
    static constexpr int kGroupStretch = 1000;

public:
    CounterpartTitle(ProfileAvatar* avatar, AppText* name, const ChatDetailStyle& style)
        : m_maxWidth(style.titleMaxWidth)
    {
        using namespace layout;
        m_group = row({avatar, gap(style.avatarGap), fill(name)}, {.cross = Qt::AlignVCenter});
        // The name cuts with an ellipsis and so asks for no width: the group takes the room first,
        // as wide as both at their natural size up to the maximum, and what is left is shared on
        // both sides.
        const int natural = avatar->sizeHint().width() + style.avatarGap + name->sizeHint().width();
        // For example, avatar 32, gap 8 and name 120 give 160, which is kept if titleMaxWidth is
        // larger and otherwise cut down to that maximum.
        m_group->setMaximumWidth(std::min(natural, m_maxWidth));
        setRow(this, {stretch(), fill(m_group, kGroupStretch), stretch()}, {.cross = Qt::AlignVCenter});
    }
    // The hint is capped at the maximum width, so the title never asks the header for more room
    // than that.
    QSize sizeHint() const override { return QWidget::sizeHint().boundedTo(QSize(m_maxWidth, QWIDGETSIZE_MAX)); }

private:
    int m_maxWidth;
    QWidget* m_group;
};

// A centred icon over a sentence, in place of the messages; `extra` (a button) below them.
QWidget* chatEmptyState(const ChatDetailStyle& style, const QString& icon, AppText* message, QWidget* extra = nullptr)
{
    using namespace layout;
    auto* glyph = new AppIconView(AppIcon::material(icon), style.stateIconSize);
    glyph->setColorFunction([role = style.stateIcon](const QWidget* w) { return AppTextStyle::colorFor(role, w); });
    // The stretches above and below centre the content vertically; the optional button follows
    // after its own gap.
    std::vector<Item> items{stretch(), aligned(glyph, Qt::AlignHCenter), gap(style.stateIconGap), message};
    if (extra) {
        items.push_back(gap(style.stateButtonGap));
        items.push_back(aligned(extra, Qt::AlignHCenter));
    }
    items.push_back(stretch());
    return column(items, {.padding = style.statePadding});
}

AppText* stateText(const ChatDetailStyle& style, const QString& text)
{
    return new AppText(text, style.stateText, Qt::AlignHCenter);
}

}  // namespace

ChatDetail::ChatDetail(state::ProviderContainer& container, const QString& otherUserId, const QString& name,
                       const QString& avatarUrl, const QString& avatarVersion, ChatDetailController::Options options,
                       const ChatDetailStyle& style, QWidget* parent)
    : QWidget(parent),
      m_chat(new ChatDetailController(container, otherUserId, std::move(options), this)),
      m_avatar(new ProfileAvatar(style.avatarSize)),
      m_name(new AppText(name, style.name)),
      m_list(new ChatMessageListPane),
      m_lockedText(stateText(style, chatEmployerStartsFirstText())),
      m_unavailableText(stateText(style, QStringLiteral("Conversation unavailable"))),
      m_errorText(stateText(style, QString())),
      m_retryButton(new AppButton(QStringLiteral("Retry"), AppButtonVariant::secondary, AppButtonSize::sm)),
      m_composer(new ChatMessageComposer)
{
    using namespace layout;
    setObjectName(QStringLiteral("ChatDetail"));
    setAttribute(Qt::WA_TranslucentBackground);

    m_avatar->setProfile(name, avatarUrl, avatarVersion);
    m_name->setElide(true);
    // The header centres the title and shows the back arrow; its back request is forwarded as this
    // widget's signal.
    m_header = AppScreenHeader::nested(new CounterpartTitle(m_avatar, m_name, style), {.centered = true, .back = true});
    connect(m_header, &AppScreenHeader::backRequested, this, &ChatDetail::backRequested);

    m_locked = chatEmptyState(style, QStringLiteral("lock_outline"), m_lockedText);
    m_unavailable = chatEmptyState(style, QStringLiteral("chat_bubble_outline"), m_unavailableText);
    m_error = chatEmptyState(style, QStringLiteral("error_outline"), m_errorText, m_retryButton);
    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    m_bodyStack = new QStackedLayout(body);
    m_bodyStack->setContentsMargins(0, 0, 0, 0);
    // The cast gives the initializer list a single element type; the order does not matter because
    // refresh selects pages by widget.
    for (QWidget* page : {static_cast<QWidget*>(m_list), m_locked, m_unavailable, m_error})
        m_bodyStack->addWidget(page);

    setColumn(this, {m_header, fill(body), m_composer});
    // This is the starting hint; refresh replaces it according to the access state.
    m_composer->setHint(kTypeAMessage);

    connect(m_chat, &ChatDetailController::messagesChanged, this,
            [this] { m_list->setMessages(m_chat->messages(), m_chat->ownId()); });
    connect(m_chat, &ChatDetailController::stateChanged, this, &ChatDetail::refresh);
    connect(m_chat, &ChatDetailController::jumpToLatestRequested, m_list, &ChatMessageListPane::animateToNewest);
    connect(m_list, &ChatMessageListPane::positionChanged, m_chat,
            [this](double offset, double maxExtent) { m_chat->handleScrollPosition(offset, maxExtent); });
    connect(m_list, &ChatMessageListPane::jumpToLatestClicked, m_chat, &ChatDetailController::jumpToLatest);
    connect(m_composer, &ChatMessageComposer::sendRequested, this, &ChatDetail::send);
    connect(m_retryButton, &AppButton::clicked, this, &ChatDetail::retry);

    // refresh runs before start so the body and composer show the controller's initial state;
    // later changes arrive through stateChanged.
    refresh();
    m_chat->start();
}

QString ChatDetail::bodyText() const
{
    switch (m_body) {
    case Body::locked:
        return m_lockedText->text();
    case Body::unavailable:
        return m_unavailableText->text();
    case Body::error:
        return m_errorText->text();
    case Body::messages:
        break;
    }
    // The messages body has no sentence, so the text is empty.
    return {};
}

void ChatDetail::refresh()
{
    const ChatLoadState load = m_chat->loadState();
    const ChatAccessState access = m_chat->accessState();
    // The error stays while its retry runs.
    if (load == ChatLoadState::failed || (m_retrying && load == ChatLoadState::loading)) {
        // Only a failed load sets the text, so while a retry is loading the previous error stays
        // on screen.
        if (load == ChatLoadState::failed)
            m_errorText->setText(m_chat->loadError());
        m_body = Body::error;
    } else if (access == ChatAccessState::locked) {
        m_body = Body::locked;
    } else if (access == ChatAccessState::unavailable) {
        m_body = Body::unavailable;
    } else {
        m_body = Body::messages;
    }
    switch (m_body) {
    case Body::messages:
        m_bodyStack->setCurrentWidget(m_list);
        break;
    case Body::locked:
        m_bodyStack->setCurrentWidget(m_locked);
        break;
    case Body::unavailable:
        m_bodyStack->setCurrentWidget(m_unavailable);
        break;
    case Body::error:
        m_bodyStack->setCurrentWidget(m_error);
        break;
    }
    // A locked conversation also shows the lock sentence as the composer hint.
    m_composer->setHint(access == ChatAccessState::locked ? chatEmployerStartsFirstText() : kTypeAMessage);
    m_composer->setSending(m_chat->isSending());
    // The pill appears when the controller reports the view away from the bottom, carrying its
    // unseen count.
    m_list->setPill(!m_chat->isNearBottom(), m_chat->unseenCount());
}

void ChatDetail::send(const QString& text)
{
    // The controller is this page's child: its steps run only while the page is there.
    m_chat->send(text, [this](const ChatSendOutcome& outcome) {
        // Whatever was typed while the message went stays in the field.
        if (outcome.shouldClearComposer(m_composer->field()->text()))
            m_composer->field()->setText(QString());
        // A failed send also shows its error message in a toast over this page.
        if (outcome.result == ChatSendResult::failed)
            AppToast::showError(this, outcome.errorMessage);
    });
}

void ChatDetail::retry()
{
    // The action captures the controller pointer. Its busy callback sets m_retrying and the
    // button's loading state and then calls refresh, so the error page stays while the retry loads
    // and the body is chosen again when it ends.
    m_retry.run([chat = m_chat] { return chat->retry(); }, {.busy = [this](bool busy) {
                    m_retrying = busy;
                    m_retryButton->setLoading(busy);
                    refresh();
                }});
}

}  // namespace talvine
