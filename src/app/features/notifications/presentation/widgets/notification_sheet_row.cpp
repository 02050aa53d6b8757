#include "features/notifications/presentation/widgets/notification_sheet_row.h"

#include "features/notifications/data/models/notification_contract.h"
#include "shared/models/row_reader.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/layout/app_divider.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/status/app_count_badge.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <vector>

namespace talvine {

using namespace layout;

namespace {

using RowStyle = ThemedStyle<NotificationRowStyle>;
using ColorOf = std::function<QColor(const QWidget*)>;

// A filled circle in a colour that follows the theme.
class Dot : public QWidget {
public:
    Dot(int size, ColorOf color) : m_color(std::move(color))
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color(this));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    ColorOf m_color;
};

// A tappable area laid out like any widget: hover and press overlays in its corners, a focus
// ring, the pointing hand, Enter, Return and Space. Its children let the pointer through.
class TapArea : public QAbstractButton {
public:
    TapArea(const RowStyle& style, qreal radius) : m_style(style), m_radius(radius)
    {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    // Lets clicks on the content reach the area.
    void passPointerThroughChildren()
    {
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setTappable(bool tappable)
    {
        setEnabled(tappable);
        setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!isEnabled())
            return;
        const NotificationRowStyle& s = m_style.of(this);
        QColor overlay;
        if (isDown())
            overlay = s.pressOverlay;
        else if (underMouse())
            overlay = s.hoverOverlay;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        if (overlay.isValid() && overlay.alpha() > 0)
            painter.fillPath(shape, overlay);
        if (hasFocus()) {
            painter.setPen(QPen(s.focusRing, s.focusRingWidth));
            painter.drawPath(shape);
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            animateClick();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    const RowStyle& m_style;
    qreal m_radius;
};

// One line of text cut with an ellipsis.
AppText* elided(const QString& value, const AppTextStyle& style)
{
    auto* label = new AppText(value, style);
    label->setElide(true);
    return label;
}

// The dot of a read or an unread row or member.
Dot* readDot(const RowStyle& style, int size, bool read)
{
    return new Dot(size, [&style, read](const QWidget* w) {
        const NotificationRowStyle& s = style.of(w);
        return read ? s.readDot : s.accent;
    });
}

}  // namespace

QString notificationTimeLabel(const QString& createdAt, const QDateTime& now)
{
    const QString raw = createdAt.trimmed();
    if (raw.isEmpty())
        return {};
    const QDateTime time = QDateTime::fromString(raw, Qt::ISODateWithMs);
    if (!time.isValid())
        return raw.left(16);
    const qint64 seconds = time.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("Now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QLatin1Char('m');
    if (seconds < 24 * 3600)
        return QString::number(seconds / 3600) + QLatin1Char('h');
    if (seconds < 7 * 24 * 3600)
        return QString::number(seconds / (24 * 3600)) + QLatin1Char('d');
    return time.toLocalTime().toString(QStringLiteral("dd/MM"));
}

QString NotificationSheetRow::groupKeyOf(const QJsonObject& displayRow)
{
    return notificationGroupKey(displayRow).value_or(rowTextForm(displayRow, "id"));
}

NotificationSheetRow::NotificationSheetRow(const ThemedStyle<NotificationRowStyle>& style,
                                           const QJsonObject& displayRow, bool expanded, QWidget* parent)
    : QWidget(parent), m_style(style), m_box(setColumn(this, {}))
{
    setObjectName(QStringLiteral("notificationSheetRow"));
    setRow(displayRow, expanded);
}

void NotificationSheetRow::setRow(const QJsonObject& displayRow, bool expanded)
{
    const int memberCount = displayRow.value(QStringLiteral("grouped_count")).toInt(1);
    const bool shownExpanded = expanded && memberCount >= 2;
    if (m_content && displayRow == m_row && shownExpanded == m_expanded)
        return;
    m_row = displayRow;
    m_memberCount = memberCount;
    m_expanded = shownExpanded;
    m_id = rowTextForm(displayRow, "id");
    m_read = rowrules::isTrue(displayRow.value(QStringLiteral("is_read")));
    const QString title = rowTextAsIs(displayRow, "display_title");
    const QString body = rowTextAsIs(displayRow, "display_body");
    m_countLabel = notificationCountLabel(displayRow);
    m_actorName = rowTextAsIs(displayRow, "display_actor_name");
    if (m_actorName.isEmpty())
        m_actorName = QStringLiteral("System");
    m_hasActor = m_actorName != QLatin1String("System");
    m_timeLabel = notificationTimeLabel(rowTextAsIs(displayRow, "created_at"));
    m_groupKey = groupKeyOf(displayRow);
    if (m_hasActor) {
        m_headline = m_actorName;
        m_secondLine = body.isEmpty() ? title : title + QStringLiteral(" • ") + body;
    } else {
        m_headline = title;
        m_secondLine = body;
    }

    // The old content may hold the card or member whose click led here: it goes once that click
    // is done.
    if (m_content) {
        m_box->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_members.clear();
    m_content = buildContent();
    append(m_box, {m_content});
    // Shown now rather than on the next turn, so the sheet gets its new height at once.
    m_content->show();
    update();
}

QWidget* NotificationSheetRow::buildContent()
{
    const NotificationRowStyle& s = m_style.of(this);
    auto* card = new TapArea(m_style, s.cardRadius);
    m_card = card;
    card->setObjectName(QStringLiteral("notificationCard"));
    card->setAccessibleName(m_secondLine.isEmpty() ? m_headline : m_headline + QStringLiteral(", ") + m_secondLine);
    if (isGroup())
        card->setAccessibleDescription(m_expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));

    std::vector<Item> line{fill(elided(m_headline, m_read ? s.readHeadline : s.unreadHeadline))};
    if (!m_countLabel.isEmpty()) {
        line.push_back(gap(s.countGap));
        auto* count = new AppCountBadge(notificationCountBadgeStyle());
        count->setLabel(m_countLabel);
        line.push_back(aligned(count, Qt::AlignVCenter));
    }
    if (!m_timeLabel.isEmpty()) {
        auto* time = new AppText(m_timeLabel, s.timeText);
        time->setColorFunction([&style = m_style](const QWidget* w) { return style.of(w).time; });
        line.push_back(gap(s.timeGap));
        line.push_back(aligned(time, Qt::AlignVCenter));
    }
    if (isGroup()) {
        auto* chevron = new AppIconView(
            AppIcon::material(m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more")),
            s.chevronSize);
        chevron->setObjectName(m_expanded ? QStringLiteral("chevronUp") : QStringLiteral("chevronDown"));
        chevron->setColorFunction([&style = m_style](const QWidget* w) { return style.of(w).chevron; });
        line.push_back(gap(s.chevronGap));
        line.push_back(aligned(chevron, Qt::AlignVCenter));
    }
    std::vector<Item> lines{row(line)};
    if (!m_secondLine.isEmpty())
        lines.push_back(elided(m_secondLine, s.secondLine));

    QBoxLayout* main
        = layout::setRow(card, {aligned(readDot(m_style, s.dotSize, m_read), Qt::AlignVCenter), gap(s.dotGap)},
                         {.padding = s.cardPadding});
    if (m_hasActor) {
        auto* avatar = new ProfileAvatar(s.avatarSize);
        avatar->setProfile(m_actorName, rowTextAsIs(m_row, "display_actor_avatar_url").trimmed(),
                           rowTextAsIs(m_row, "display_actor_updated_at").trimmed());
        append(main, {aligned(avatar, Qt::AlignVCenter), gap(s.avatarGap)});
    }
    append(main, {fill(column(lines, {.spacing = s.lineGap}))});
    card->passPointerThroughChildren();
    card->setTappable(!m_id.isEmpty());
    connect(card, &QAbstractButton::clicked, this, [this] {
        if (m_id.isEmpty())
            return;
        if (isGroup())
            emit toggleRequested(m_groupKey);
        else
            emit openRequested(m_row);
    });

    if (!m_expanded)
        return column({card});
    std::vector<Item> group{new AppDivider(readStateDividerStyle()), gap(s.dividerGap)};
    const QJsonArray members = m_row.value(QStringLiteral("grouped_items")).toArray();
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            group.push_back(gap(s.memberGap));
        group.push_back(buildMember(members.at(i).toObject()));
    }
    return column({card, column(group, {.padding = s.groupPadding})});
}

QWidget* NotificationSheetRow::buildMember(const QJsonObject& member)
{
    const NotificationRowStyle& s = m_style.of(this);
    const bool read = rowrules::isTrue(member.value(QStringLiteral("is_read")));
    QString title = rowTextAsIs(member, "display_title");
    if (title.isEmpty())
        title = QStringLiteral("Notification");
    const QString time = notificationTimeLabel(rowTextAsIs(member, "created_at"));
    const QString body = rowTextAsIs(member, "display_body");

    auto* item = new TapArea(m_style, s.memberRadius);
    item->setObjectName(QStringLiteral("notificationGroupedItem"));
    item->setAccessibleName(body.isEmpty() ? title : title + QStringLiteral(", ") + body);
    std::vector<Item> line{fill(elided(title, read ? s.readMemberTitle : s.unreadMemberTitle))};
    if (!time.isEmpty()) {
        line.push_back(gap(s.memberTimeGap));
        line.push_back(aligned(new AppText(time, s.memberTime), Qt::AlignVCenter));
    }
    std::vector<Item> lines{row(line)};
    if (!body.isEmpty())
        lines.push_back(elided(body, s.memberBody));
    layout::setRow(item,
                   {aligned(readDot(m_style, s.memberDotSize, read), Qt::AlignVCenter), gap(s.memberDotGap),
                    fill(column(lines, {.spacing = s.memberLineGap}))},
                   {.padding = s.memberPadding});
    item->passPointerThroughChildren();
    connect(item, &QAbstractButton::clicked, this, [this, member] { emit openRequested(member); });
    m_members.append(item);
    return item;
}

void NotificationSheetRow::paintEvent(QPaintEvent*)
{
    const NotificationRowStyle& s = m_style.of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), s.cardRadius, s.cardRadius);
    painter.fillPath(card, m_read ? s.readFill : s.unreadFill);
    painter.setPen(QPen(m_read ? s.readBorder : s.unreadBorder, s.borderWidth));
    painter.drawPath(card);
}

}  // namespace talvine
