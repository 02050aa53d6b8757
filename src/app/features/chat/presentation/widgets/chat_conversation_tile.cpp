#include "features/chat/presentation/widgets/chat_conversation_tile.h"

#include "core/theme/app_spacing.h"
#include "core/theme/app_text_style.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

#include <QPainter>

namespace talvine {
namespace {

constexpr int kDotGap = AppSpacing::sm;

// The filled circle that marks unread messages, with the space above it (so that the space goes
// with the dot).
class UnreadDot : public QWidget {
public:
    UnreadDot()
    {
        setFixedSize(ChatConversationTile::kUnreadDotSize, kDotGap + ChatConversationTile::kUnreadDotSize);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(ChatConversationTile::kUnreadDotColor));
        painter.drawEllipse(QRectF(0, kDotGap, width(), width()));
    }
};

}  // namespace

ChatConversationTile::ChatConversationTile(QWidget* parent)
    : ProfileListCard(ProfileListCardDensity::regular, parent),
      m_time(new AppText(QString(), AppTextStyle(TextRole::caption).withSize(11).withColor(TextColorRole::tertiary),
                         Qt::AlignRight)),
      m_dot(new UnreadDot)
{
    using namespace layout;
    m_time->setAccessibleName(QStringLiteral("Date"));
    m_dot->setAccessibleName(QStringLiteral("Unread messages"));
    m_dot->hide();
    QWidget* trailing = column({aligned(m_time, Qt::AlignRight), aligned(m_dot, Qt::AlignRight)});
    trailing->setAttribute(Qt::WA_TranslucentBackground);
    setTrailing(trailing);
    setTappable(true);
}

void ChatConversationTile::setConversation(const QString& name, const QString& preview, const QString& timeText,
                                           const QString& avatarUrl, const QString& avatarVersion, bool unread)
{
    setProfile(name, avatarUrl, avatarVersion);
    setTexts(name, preview);
    m_time->setText(timeText);
    m_time->setVisible(!timeText.isEmpty());
    m_dot->setVisible(unread);
    setAccessibleName(unread ? name + QStringLiteral(", unread messages") : name);
    if (QWidget* part = trailing())
        part->adjustSize();
}

bool ChatConversationTile::showsUnreadDot() const
{
    return !m_dot->isHidden();
}

}  // namespace talvine
