/*
 * Keeps one Bubble per message, holding its id, text, own flag, measured size and top within the
 * content, and paints only the bubbles that meet the dirty rectangle, found by binary search over
 * their tops. Sizes come from QTextLayout runs keyed by text: m_sizes keeps every measured size,
 * and m_layouts is a bounded cache of the layouts themselves; both are dropped when the text width
 * limit changes. The kept position m_offset counts from the newest end, while the scroll bar
 * counts from the top. syncScrollBar converts the offset into a bar value under m_syncing, and
 * setOffsetFromScrollBar converts the other way. A jump animation eases m_offset down to 0, and
 * the pill fades in and out through a MotionEffect.
 */
#include "features/chat/presentation/widgets/chat_message_list_pane.h"

#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/chat/presentation/controllers/chat_message_merge.h"
#include "features/chat/presentation/widgets/chat_scroll_behavior.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/animation/motion_effect.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/layout/window_resize_follower.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace talvine {
namespace {

// Laid-out texts kept for painting: enough for every bubble of a few screens.
constexpr int kLayoutCacheSize = 512;
// The scroll bar's single step: the amount the arrow keys move, and, multiplied by the wheel's
// line count, the amount a wheel notch moves.
constexpr int kWheelStep = 48;

// The text as one plain paragraph whose line breaks the layout keeps.
QString displayText(QString text)
{
    // "\r\n" goes first; otherwise its two characters would become two separators and leave an
    // empty line.
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// Draws `box` (two corners of `corner` on each side and one pixel between them) over `target`:
// the corners as they are, the edges and the middle stretched.
void drawStretched(QPainter& painter, const QRect& target, const QPixmap& box, int corner)
{
    const qreal dpr = box.devicePixelRatio();
    // Source cuts are in device pixels. With corner 16 and dpr 2 they fall at 0, 32, 34 and 66
    // across a picture of 33 logical pixels. The target cuts give a left corner, a stretched
    // middle and a right corner.
    const qreal source[4] = {0, corner * dpr, (corner + 1) * dpr, (2 * corner + 1) * dpr};
    const int xs[4] = {target.left(), target.left() + corner, target.right() + 1 - corner, target.right() + 1};
    const int ys[4] = {target.top(), target.top() + corner, target.bottom() + 1 - corner, target.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF to(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
            // A target narrower or shorter than two corners gives a middle piece of zero or
            // negative size, which is skipped; the corner pieces then overlap.
            if (to.isEmpty())
                continue;
            painter.drawPixmap(
                to, box, QRectF(QPointF(source[column], source[row]), QPointF(source[column + 1], source[row + 1])));
        }
    }
}

}  // namespace

ChatMessageListPane::ChatMessageListPane(const ThemedStyle<ChatBubbleStyle>& style, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_style(style),
      m_layouts(kLayoutCacheSize),
      m_jump(new AnimationController(this)),
      m_pill(new AppButton(chatJumpToLatestLabel(0), AppButtonVariant::secondary, AppButtonSize::sm, this)),
      m_pillEffect(new MotionEffect(m_pill)),
      m_pillFade(new AnimationController(this))
{
    setObjectName(QStringLiteral("chat_message_list"));
    setAccessibleName(QStringLiteral("Messages"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(kWheelStep);

    m_jump->setDuration(kJumpMs);
    connect(m_jump, &AnimationController::valueChanged, this, [this](qreal value) {
        // value runs from 0 to 1 and the offset eases from m_jumpFrom down to 0. With m_jumpFrom
        // 600 and an eased value of 0.5, the offset is 300. These frames do not report.
        m_offset = m_jumpFrom * (1.0 - MotionCurves::easeOut().valueForProgress(value));
        syncScrollBar();
        viewport()->update();
    });
    // The end sets the offset to exactly 0 and reports once, so a jump sends positionChanged only
    // when it finishes.
    connect(m_jump, &AnimationController::completed, this, [this] {
        m_jumping = false;
        m_offset = 0;
        syncScrollBar();
        viewport()->update();
        report();
    });

    m_pill->setObjectName(QStringLiteral("chat_jump_to_latest_button"));
    m_pill->setGraphicsEffect(m_pillEffect);
    // The pill starts at the fade's 0 value and hidden; m_pillFade drives the effect's first
    // argument from there.
    m_pillEffect->setMotion(0, 0, 1);
    m_pill->hide();
    connect(m_pill, &AppButton::clicked, this, &ChatMessageListPane::jumpToLatestClicked);
    m_pillFade->setDuration(kPillFadeMs);
    connect(m_pillFade, &AnimationController::valueChanged, this,
            [this](qreal value) { m_pillEffect->setMotion(value, 0, 1); });
    connect(m_pillFade, &AnimationController::completed, this, [this] {
        // The hide happens only if the pill is still meant to be hidden, so a show request that
        // arrives during a fade-out keeps it visible.
        if (!m_pillShown)
            m_pill->hide();
    });

    // Bubbles are limited by the window's width.
    new WindowResizeFollower(
        this, [this] { relayoutAll(); }, [this] { relayoutAll(); });
}

ChatMessageListPane::~ChatMessageListPane() = default;

void ChatMessageListPane::setMessages(const QList<QJsonObject>& rows, const QString& ownId)
{
    QList<Bubble> bubbles;
    bubbles.reserve(rows.size());
    for (const QJsonObject& row : rows) {
        Bubble bubble;
        bubble.id = chatMessageId(row);
        bubble.text = chatMessagePreview(row.value(QLatin1StringView("content")), row.value(QLatin1StringView("type")));
        // With an empty ownId no bubble counts as the user's own. The sender is compared in its
        // text form.
        bubble.own = !ownId.isEmpty()
            && rowrules::textForm(row.value(QLatin1StringView("sender_id"))).value_or(QString()) == ownId;
        bubbles.append(std::move(bubble));
    }
    m_bubbles = std::move(bubbles);
    // A hidden list has no width to lay out at yet: it lays out when it is shown.
    if (!isVisible()) {
        // -1 never equals a real limit, so the next relayoutAll while the pane is visible measures
        // every bubble.
        m_layoutWidth = -1;
        placeBubbles();
        return;
    }
    const qreal limit = textWidthLimit();
    // Cached sizes and layouts are valid for one text width only, so a new limit discards them
    // all.
    if (limit != m_layoutWidth) {
        m_layoutWidth = limit;
        m_sizes.clear();
        m_layouts.clear();
    }
    // measure answers from m_sizes for any text seen before, so setting a mostly unchanged list
    // costs little more than lookups.
    for (Bubble& bubble : m_bubbles)
        bubble.size = measure(bubble.text);
    placeBubbles();
}

void ChatMessageListPane::setPill(bool shown, int unseenCount)
{
    // The label and the position are refreshed on every call, even when the shown state does not
    // change, so the count stays current.
    m_pill->setLabel(chatJumpToLatestLabel(unseenCount));
    m_pill->adjustSize();
    placePill();
    if (shown == m_pillShown)
        return;
    m_pillShown = shown;
    if (shown) {
        m_pill->show();
        // raise keeps the pill above the viewport it floats over.
        m_pill->raise();
        m_pillFade->forward();
    } else {
        m_pillFade->reverse();
    }
}

double ChatMessageListPane::maxExtent() const
{
    // For example, content 1500 high in a viewport 600 high gives 900; content shorter than the
    // viewport gives 0.
    return std::max(0.0, m_contentHeight - viewport()->height());
}

void ChatMessageListPane::scrollToOffset(double offset)
{
    // A running jump would overwrite the offset on its next frame, so it is stopped first.
    if (m_jumping) {
        m_jump->stop();
        m_jumping = false;
    }
    m_offset = std::clamp(offset, 0.0, maxExtent());
    syncScrollBar();
    viewport()->update();
    report();
}

QString ChatMessageListPane::bubbleText(int index) const
{
    return index >= 0 && index < m_bubbles.size() ? m_bubbles.at(index).text : QString();
}

bool ChatMessageListPane::isOwnBubble(int index) const
{
    return index >= 0 && index < m_bubbles.size() && m_bubbles.at(index).own;
}

QRectF ChatMessageListPane::bubbleRect(int index) const
{
    if (index < 0 || index >= m_bubbles.size())
        return {};
    const Bubble& bubble = m_bubbles.at(index);
    const int side = look().sideInset;
    // Own bubbles hug the right edge. With viewport width 800, side inset 24 and bubble width 300,
    // x is 476.
    const qreal x = bubble.own ? viewport()->width() - side - bubble.size.width() : side;
    return QRectF(QPointF(x, contentTop() + bubble.top), bubble.size);
}

int ChatMessageListPane::indexOfId(const QString& id) const
{
    // The search runs from the newest end, so for a duplicated id the latest message wins.
    for (int i = int(m_bubbles.size()) - 1; i >= 0; --i) {
        if (m_bubbles.at(i).id == id)
            return i;
    }
    return -1;
}

qreal ChatMessageListPane::maxBubbleWidth() const
{
    const ChatBubbleStyle& s = look();
    const qreal share = window()->width() * s.maxWidthShare;
    // The room beside a scroll bar whether it shows or not, so that its coming and going does
    // not lay the bubbles out anew.
    const qreal room = width() - 2.0 * s.sideInset - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With a 1000-wide window and a share of 0.72, share is 720. With a pane 700 wide, side inset
    // 24 and a 12-pixel bar, room is 640, so the result is 640. The floor of 2 * paddingX + 1
    // keeps textWidthLimit at 1 or more.
    return std::max<qreal>(2 * s.paddingX + 1, std::floor(std::min(share, room)));
}

qreal ChatMessageListPane::textWidthLimit() const
{
    return maxBubbleWidth() - 2 * look().paddingX;
}

QSizeF ChatMessageListPane::measure(const QString& text)
{
    const auto known = m_sizes.constFind(text);
    if (known != m_sizes.cend())
        return *known;
    // layoutFor always stores the size in m_sizes, so the lookup after it finds the size.
    layoutFor(text);
    return m_sizes.value(text);
}

QTextLayout* ChatMessageListPane::layoutFor(const QString& text)
{
    // m_layouts may evict entries while m_sizes keeps every size. An evicted layout is rebuilt
    // here when painting needs it, and its size is stored again with the same value.
    if (QTextLayout* cached = m_layouts.object(text))
        return cached;
    const ChatBubbleStyle& s = look();
    const qreal limit = textWidthLimit();
    auto layout = std::make_unique<QTextLayout>(displayText(text), s.text.font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    qreal widest = 0;
    // Every line gets the full limit; WrapAtWordBoundaryOrAnywhere splits a word longer than the
    // limit. The widest natural line lets a short message's bubble hug its text.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(limit);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout->endLayout();
    // With widest 123.4, limit 600, paddingX 16, total line height 40.2 and paddingY 12, the size
    // is 156 × 65.
    m_sizes.insert(text, QSizeF(std::ceil(std::min(widest, limit)) + 2 * s.paddingX, std::ceil(y) + 2 * s.paddingY));
    // The pointer is taken before ownership passes to the cache. It stays valid until a later
    // insert evicts the entry.
    QTextLayout* shown = layout.get();
    m_layouts.insert(text, layout.release());
    return shown;
}

void ChatMessageListPane::relayoutAll()
{
    // Hidden panes and resizes that leave the text width limit unchanged, such as height-only
    // resizes, skip the relayout.
    if (!isVisible())
        return;
    const qreal limit = textWidthLimit();
    if (limit == m_layoutWidth)
        return;
    m_layoutWidth = limit;
    m_sizes.clear();
    m_layouts.clear();
    for (Bubble& bubble : m_bubbles)
        bubble.size = measure(bubble.text);
    placeBubbles();
}

void ChatMessageListPane::placeBubbles()
{
    const ChatBubbleStyle& s = look();
    // Tops accumulate in message order. With topInset 24, heights 60 and 40 and gap 12, the tops
    // are 24 and 96. The gap after the last bubble is counted in the content height too. Ascending
    // tops are what the binary searches rely on.
    qreal y = s.topInset;
    for (Bubble& bubble : m_bubbles) {
        bubble.top = y;
        y += bubble.size.height() + s.gap;
    }
    m_contentHeight = y + s.bottomInset;
    syncScrollBar();
    viewport()->update();
}

void ChatMessageListPane::syncScrollBar()
{
    const double extent = maxExtent();
    // Clamping keeps the offset in range when the content shrinks or the viewport grows.
    m_offset = std::clamp(m_offset, 0.0, extent);
    QScrollBar* bar = verticalScrollBar();
    // setRange and setValue trigger scrollContentsBy. Without the guard, that call would rewrite
    // m_offset from the rounded bar value and end a jump.
    m_syncing = true;
    bar->setPageStep(std::max(1, viewport()->height()));
    bar->setRange(0, int(std::ceil(extent)));
    // The bar counts from the top. With extent 900 and offset 200, the value is 700; offset 0 puts
    // the bar at its end.
    bar->setValue(int(std::lround(extent - m_offset)));
    m_syncing = false;
}

qreal ChatMessageListPane::contentTop() const
{
    const qreal height = viewport()->height();
    if (m_contentHeight <= height)
        return height - m_contentHeight;  // a short thread sits at the bottom
    // With offset 0 and extent 900 the content's top is at -900, so its bottom meets the
    // viewport's bottom. Since the offset is measured from that bottom, older messages added above
    // leave the view unchanged.
    return m_offset - maxExtent();
}

int ChatMessageListPane::bubbleAt(const QPoint& viewportPoint) const
{
    const qreal y = viewportPoint.y() - contentTop();
    // Finds the first bubble whose bottom is at or below y. A point in the gap between two bubbles
    // lands on the next bubble, and the rectangle test below rejects it, as it does points beside
    // a bubble.
    const auto it = std::lower_bound(m_bubbles.cbegin(), m_bubbles.cend(), y, [](const Bubble& bubble, qreal value) {
        return bubble.top + bubble.size.height() < value;
    });
    if (it == m_bubbles.cend())
        return -1;
    const int index = int(it - m_bubbles.cbegin());
    return bubbleRect(index).contains(viewportPoint) ? index : -1;
}

void ChatMessageListPane::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const ChatBubbleStyle& s = look();

    // Every bubble is one rounded box stretched from a small picture of its corners and edges.
    const qreal dpr = devicePixelRatioF();
    // These calls hit bubbleBox's two-slot cache after the first paint with the same colours and
    // scale.
    const QPixmap ownBox = bubbleBox(s.ownFill, std::nullopt, dpr);
    const QPixmap otherBox = bubbleBox(s.otherFill, s.otherBorder, dpr);

    const QRect area = event->rect();
    const qreal top = contentTop();
    auto it
        = std::lower_bound(m_bubbles.cbegin(), m_bubbles.cend(), area.top() - top,
                           [](const Bubble& bubble, qreal value) { return bubble.top + bubble.size.height() < value; });
    // Starts at the first bubble reaching the dirty rectangle's top and stops at the first one
    // that begins below its bottom.
    for (; it != m_bubbles.cend() && it->top + top <= area.bottom(); ++it) {
        const QRectF box = bubbleRect(int(it - m_bubbles.cbegin()));
        // The corner is the truncated radius, matching the int(2 * radius) + 1 side of the
        // picture.
        drawStretched(painter, box.toRect(), it->own ? ownBox : otherBox, int(s.radius));
        painter.setPen(it->own ? s.ownText : s.otherText);
        // QTextLayout::draw paints text in the painter's pen, so the pen set above colours it.
        layoutFor(it->text)->draw(&painter, box.topLeft() + QPointF(s.paddingX, s.paddingY));
    }
}

QPixmap ChatMessageListPane::bubbleBox(const QColor& fill, const std::optional<QColor>& border, qreal dpr)
{
    const QString key = QStringLiteral("%1|%2|%3").arg(fill.rgba()).arg(border ? border->rgba() : 0).arg(dpr);
    // Slot 0 holds the most recently built picture and slot 1 the one before it.
    if (m_boxKeys[0] == key)
        return m_boxes[0];
    if (m_boxKeys[1] == key)
        return m_boxes[1];
    // One corner on each side and a pixel of edge between them.
    const qreal radius = look().radius;
    // With radius 16 the picture is 33 pixels square: two corners and one pixel of edge.
    const int side = int(2 * radius) + 1;
    QPixmap box(QSize(side, side) * dpr);
    box.setDevicePixelRatio(dpr);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF bounds(0, 0, side, side);
    if (border) {
        // The half-pixel inset centres the one-pixel stroke on the pixels just inside the bounds;
        // the radius shrinks to match.
        path.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
        painter.fillPath(path, fill);
        painter.setPen(QPen(*border, 1));
        painter.drawPath(path);
    } else {
        path.addRoundedRect(bounds, radius, radius);
        painter.fillPath(path, fill);
    }
    painter.end();
    // Two looks are in use at a time (own and the counterpart's); the older one makes room.
    m_boxKeys[1] = m_boxKeys[0];
    m_boxes[1] = m_boxes[0];
    m_boxKeys[0] = key;
    m_boxes[0] = box;
    return box;
}

void ChatMessageListPane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // relayoutAll does work only when the width limit changed. syncScrollBar runs regardless
    // because the viewport height changes maxExtent. placePill keeps the pill at the corner.
    relayoutAll();
    syncScrollBar();
    placePill();
}

void ChatMessageListPane::scrollContentsBy(int, int)
{
    // dx and dy are ignored; the offset is read back from the bar's value.
    setOffsetFromScrollBar();
}

void ChatMessageListPane::setOffsetFromScrollBar()
{
    if (m_syncing)
        return;
    // The user moved the list (the bar, the wheel, the keys): that ends a jump.
    if (m_jumping) {
        m_jump->stop();
        m_jumping = false;
    }
    // With extent 900 and bar value 700, the offset is 200.
    m_offset = std::clamp(maxExtent() - verticalScrollBar()->value(), 0.0, maxExtent());
    viewport()->update();
    report();
}

void ChatMessageListPane::wheelEvent(QWheelEvent* event)
{
    // The base handling moves the bar, which reports through scrollContentsBy. Over a list too
    // short to scroll nothing moves, so the report is sent here.
    QAbstractScrollArea::wheelEvent(event);
    // A thread too short to scroll still tells that the user looks for older messages.
    if (maxExtent() <= 0)
        report();
}

void ChatMessageListPane::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = bubbleAt(event->pos());
    if (index < 0) {
        // A right-click outside every bubble is ignored, which leaves the event to the parent.
        event->ignore();
        return;
    }
    const QString text = m_bubbles.at(index).text;
    QMenu menu(this);
    // The text is captured by value, so the copy gives the text that was clicked.
    menu.addAction(QStringLiteral("Copy"), this, [text] { QGuiApplication::clipboard()->setText(text); });
    menu.exec(event->globalPos());
}

void ChatMessageListPane::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Colours are read from look() at paint time, and bubbleBox keys its pictures by colour, so a
    // repaint is enough to pick up the new palette.
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

void ChatMessageListPane::animateToNewest()
{
    // Already at the newest end: any jump is stopped and nothing is animated or reported.
    if (m_offset <= 0) {
        m_jump->stop();
        m_jumping = false;
        return;
    }
    m_jumpFrom = m_offset;
    m_jumping = true;
    // Calling this during a jump restarts it from the current offset.
    m_jump->setValue(0);
    m_jump->forward();
}

void ChatMessageListPane::placePill()
{
    const QRect area = viewport()->geometry();
    const QSize size = m_pill->sizeHint();
    const ChatBubbleStyle& s = look();
    // The pill is a child of the pane, so it is placed against the viewport's geometry in pane
    // coordinates; right() + 1 is the exclusive right edge.
    m_pill->setGeometry(area.right() + 1 - s.pillRight - size.width(), area.bottom() + 1 - s.pillBottom - size.height(),
                        size.width(), size.height());
}

void ChatMessageListPane::report()
{
    emit positionChanged(m_offset, maxExtent());
}

}  // namespace talvine
