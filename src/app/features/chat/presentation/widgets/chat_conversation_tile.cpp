/*
 * Builds a conversation tile on a ProfileListCard. The avatar, name and preview go to the card,
 * and a trailing column holds the date text above an UnreadDot. The dot is a small painted widget
 * whose height includes the gap above its circle. setConversation fills all of these and then
 * resizes the trailing column.
 */
#include "features/chat/presentation/widgets/chat_conversation_tile.h"

#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

#include <QPainter>

namespace talvine {
namespace {

// The filled circle that marks unread messages, with the space above it (so that the space goes
// with the dot).
class UnreadDot : public QWidget {
public:
    // The width is the dot size and the height adds the gap, so paintEvent draws a circle as wide
    // as the widget, shifted down by the gap.
    explicit UnreadDot(const ThemedStyle<ChatConversationTileStyle>& style) : m_style(style)
    {
        const ChatConversationTileStyle& s = style.of(this);
        setFixedSize(s.unreadDotSize, s.unreadDotGap + s.unreadDotSize);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ChatConversationTileStyle& s = m_style.of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(s.unreadDot);
        painter.drawEllipse(QRectF(0, s.unreadDotGap, width(), width()));
    }

private:
    // Kept by reference, so the style object must outlive the dot; it is asked again on each
    // paint.
    const ThemedStyle<ChatConversationTileStyle>& m_style;
};

}  // namespace

ChatConversationTile::ChatConversationTile(const ThemedStyle<ChatConversationTileStyle>& style, QWidget* parent)
    : ProfileListCard(ProfileListCardDensity::regular, parent),
      m_time(new AppText(QString(), style.of(this).time, Qt::AlignRight)),
      m_dot(new UnreadDot(style))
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
    // An empty time hides the date text rather than leaving a blank line.
    m_time->setVisible(!timeText.isEmpty());
    m_dot->setVisible(unread);
    // The unread state is added to the tile's accessible name, as "<name>, unread messages".
    setAccessibleName(unread ? name + QStringLiteral(", unread messages") : name);
    // The date's and dot's visibility just changed, so the trailing column is fitted again.
    if (QWidget* part = trailing())
        part->adjustSize();
}

bool ChatConversationTile::showsUnreadDot() const
{
    // isHidden rather than isVisible, so the answer holds before the tile itself is shown.
    return !m_dot->isHidden();
}

}  // namespace talvine
