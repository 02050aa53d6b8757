#pragma once

// The message list of an open conversation: one bubble per message, the newest at the bottom,
// with the jump-to-latest pill floating over its bottom right corner.
//
//   auto* pane = new ChatMessageListPane;
//   pane->setMessages(chat->messages(), chat->ownId());          // oldest first
//   pane->setPill(!chat->isNearBottom(), chat->unseenCount());
//   connect(pane, &ChatMessageListPane::positionChanged, chat, &ChatDetailController::handleScrollPosition);
//   connect(pane, &ChatMessageListPane::jumpToLatestClicked, chat, &ChatDetailController::jumpToLatest);
//   connect(chat, &ChatDetailController::jumpToLatestRequested, pane, &ChatMessageListPane::animateToNewest);
//
// The position is an offset from the newest end (0 shows the newest message; maxExtent() the
// oldest loaded one) and stays so while messages come and go: the list stays anchored at the
// newest message, and older messages added at the top leave the ones in view where they are.
// Bubbles are laid out once per text and width and painted only while in view, so a thread of
// thousands scrolls smoothly. Texts are plain text; right-clicking a bubble offers to copy it.

#include "features/chat/presentation/widgets/chat_style.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QSizeF>

#include <optional>

class QTextLayout;

namespace talvine {

class AnimationController;
class AppButton;
class MotionEffect;

class ChatMessageListPane : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The pill's fade, and the jump to the newest end.
    static constexpr int kPillFadeMs = 180;
    static constexpr int kJumpMs = 220;

    explicit ChatMessageListPane(const ThemedStyle<ChatBubbleStyle>& style = chatBubbleStyle(),
                                 QWidget* parent = nullptr);
    ~ChatMessageListPane() override;

    // The messages, oldest first; a row whose sender_id is `ownId` is the user's own.
    void setMessages(const QList<QJsonObject>& rows, const QString& ownId);
    // Shows the pill (fading) while `shown`, labelled for `unseenCount` new messages.
    void setPill(bool shown, int unseenCount);

    // The position: offset from the newest end, and the largest offset.
    double offset() const { return m_offset; }
    double maxExtent() const;
    // Scrolls to `offset` (clamped) as the user would, reporting the new position.
    void scrollToOffset(double offset);

    int messageCount() const { return int(m_bubbles.size()); }
    // The bubble of the message at `index` (oldest first): its text, whether it is the user's
    // own, and its box in viewport coordinates.
    QString bubbleText(int index) const;
    bool isOwnBubble(int index) const;
    QRectF bubbleRect(int index) const;
    // The index of the newest message with this id, or -1.
    int indexOfId(const QString& id) const;
    // The widest a bubble may be now.
    qreal maxBubbleWidth() const;

    AppButton* pill() const { return m_pill; }
    // Whether the pill shows (or is fading in).
    bool isPillShown() const { return m_pillShown; }

public slots:
    // Animates to the newest end over 220 ms with an ease-out curve.
    void animateToNewest();

signals:
    // The position changed by scrolling (the wheel, the scroll bar, the keys, scrollToOffset, the
    // end of a jump); also sent by a wheel turn over a list too short to scroll.
    void positionChanged(double offset, double maxExtent);
    void jumpToLatestClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Bubble {
        QString id;
        QString text;
        bool own = false;
        QSizeF size;
        qreal top = 0;
    };

    // The look of the pane's theme (the sizes are those of both).
    const ChatBubbleStyle& look() const { return m_style.of(this); }
    qreal textWidthLimit() const;
    // The rounded box of a bubble look, its corners and one pixel of edge, to be stretched.
    QPixmap bubbleBox(const QColor& fill, const std::optional<QColor>& border, qreal dpr);
    QSizeF measure(const QString& text);
    QTextLayout* layoutFor(const QString& text);
    void relayoutAll();
    void placeBubbles();
    // Brings the scroll bar in line with the content and the kept offset.
    void syncScrollBar();
    // The content's top edge in viewport coordinates.
    qreal contentTop() const;
    int bubbleAt(const QPoint& viewportPoint) const;
    void placePill();
    void setOffsetFromScrollBar();
    void report();

    const ThemedStyle<ChatBubbleStyle>& m_style;
    QList<Bubble> m_bubbles;
    QHash<QString, QSizeF> m_sizes;
    QCache<QString, QTextLayout> m_layouts;
    QString m_boxKeys[2];
    QPixmap m_boxes[2];
    qreal m_layoutWidth = -1;
    qreal m_contentHeight = 0;
    double m_offset = 0;
    bool m_syncing = false;

    AnimationController* m_jump;
    double m_jumpFrom = 0;
    bool m_jumping = false;

    AppButton* m_pill;
    MotionEffect* m_pillEffect;
    AnimationController* m_pillFade;
    bool m_pillShown = false;
};

}  // namespace talvine
