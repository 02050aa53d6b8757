#include "features/notifications/presentation/widgets/notification_sheet_row.h"

#include "core/theme/app_theme.h"
#include "features/notifications/data/models/notification_contract.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/layout/app_divider.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <functional>

namespace talvine {
namespace {

constexpr QRgb kAccent = 0xFF2F6BFF;
constexpr qreal kCardRadius = 16;
constexpr qreal kMemberRadius = 14;

QColor accent(qreal alpha = 1.0)
{
    return withAlpha(QColor::fromRgba(kAccent), alpha);
}

QString textOf(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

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

// The member count of a group: a fully rounded pill in the accent colour.
class CountPill : public QWidget {
public:
    explicit CountPill(QString label) : m_label(std::move(label)), m_font(kitFont(10, 700))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(m_font);
        return {metrics.horizontalAdvance(m_label) + 12, metrics.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        const qreal radius = height() / 2.0;
        pill.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(pill, accent(0.12));
        painter.setFont(m_font);
        painter.setPen(accent());
        painter.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    QFont m_font;
};

// A tappable area laid out like any widget: hover and press overlays in its corners, a focus
// ring, the pointing hand, Enter, Return and Space. Its children let the pointer through.
class TapArea : public QAbstractButton {
public:
    explicit TapArea(qreal radius) : m_radius(radius)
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
        QColor overlay;
        if (isDown())
            overlay = AppTheme::glassPressOverlayColorOf(this);
        else if (underMouse())
            overlay = AppTheme::glassHoverOverlayColorOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        if (overlay.isValid() && overlay.alpha() > 0)
            painter.fillPath(shape, overlay);
        if (hasFocus()) {
            painter.setPen(QPen(accent(0.6), 1.5));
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
    qreal m_radius;
};

AppText* text(const QString& value, const QFont& font, ColorOf color)
{
    auto* label = new AppText(value, font);
    label->setColorFunction(std::move(color));
    label->setElide(true);
    return label;
}

ColorOf readDot(bool read)
{
    if (read)
        return [](const QWidget* w) { return AppTheme::readStateDotColorOf(w); };
    return [](const QWidget*) { return accent(); };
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
    return notificationGroupKey(displayRow)
        .value_or(rowrules::textForm(displayRow.value(QStringLiteral("id"))).value_or(QString()));
}

NotificationSheetRow::NotificationSheetRow(const QJsonObject& displayRow, bool expanded, QWidget* parent)
    : QWidget(parent), m_row(displayRow)
{
    setObjectName(QStringLiteral("notificationSheetRow"));
    m_id = rowrules::textForm(displayRow.value(QStringLiteral("id"))).value_or(QString());
    m_read = rowrules::isTrue(displayRow.value(QStringLiteral("is_read")));
    const QString title = textOf(displayRow.value(QStringLiteral("display_title")));
    const QString body = textOf(displayRow.value(QStringLiteral("display_body")));
    m_countLabel = notificationCountLabel(displayRow);
    QString actorName = textOf(displayRow.value(QStringLiteral("display_actor_name")));
    if (actorName.isEmpty())
        actorName = QStringLiteral("System");
    m_hasActor = actorName != QLatin1String("System");
    m_timeLabel = notificationTimeLabel(textOf(displayRow.value(QStringLiteral("created_at"))));
    m_memberCount = displayRow.value(QStringLiteral("grouped_count")).toInt(1);
    m_groupKey = groupKeyOf(displayRow);
    m_expanded = expanded && isGroup();
    if (m_hasActor) {
        m_headline = actorName;
        m_secondLine = body.isEmpty() ? title : title + QStringLiteral(" • ") + body;
    } else {
        m_headline = title;
        m_secondLine = body;
    }

    auto* card = new TapArea(kCardRadius);
    m_card = card;
    card->setObjectName(QStringLiteral("notificationCard"));
    card->setAccessibleName(m_secondLine.isEmpty() ? m_headline : m_headline + QStringLiteral(", ") + m_secondLine);
    if (isGroup())
        card->setAccessibleDescription(m_expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(text(m_headline, kitFont(13, m_read ? 600 : 700),
                         [](const QWidget* w) { return AppTheme::primaryTextColorOf(w); }),
                    1);
    if (!m_countLabel.isEmpty()) {
        line->addSpacing(6);
        line->addWidget(new CountPill(m_countLabel), 0, Qt::AlignVCenter);
    }
    if (!m_timeLabel.isEmpty()) {
        line->addSpacing(8);
        auto* time = new AppText(m_timeLabel, kitFont(10, 600));
        time->setColorFunction([](const QWidget* w) { return AppTheme::readStateDotColorOf(w); });
        line->addWidget(time, 0, Qt::AlignVCenter);
    }
    if (isGroup()) {
        line->addSpacing(6);
        auto* chevron = new AppIconView(
            AppIcon::material(m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more")), 18);
        chevron->setObjectName(m_expanded ? QStringLiteral("chevronUp") : QStringLiteral("chevronDown"));
        chevron->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
        line->addWidget(chevron, 0, Qt::AlignVCenter);
    }

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(line);
    if (!m_secondLine.isEmpty())
        column->addWidget(
            text(m_secondLine, kitFont(12), [](const QWidget* w) { return AppTheme::subtleTextColorOf(w); }));

    auto* main = new QHBoxLayout(card);
    main->setContentsMargins(14, 12, 14, 12);
    main->setSpacing(0);
    main->addWidget(new Dot(8, readDot(m_read)), 0, Qt::AlignVCenter);
    main->addSpacing(12);
    if (m_hasActor) {
        auto* avatar = new ProfileAvatar(28);
        avatar->setProfile(actorName, textOf(displayRow.value(QStringLiteral("display_actor_avatar_url"))).trimmed(),
                           textOf(displayRow.value(QStringLiteral("display_actor_updated_at"))).trimmed());
        main->addWidget(avatar, 0, Qt::AlignVCenter);
        main->addSpacing(10);
    }
    main->addLayout(column, 1);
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

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(card);
    if (m_expanded) {
        auto* group = new QVBoxLayout;
        group->setContentsMargins(14, 0, 14, 12);
        group->setSpacing(0);
        group->addWidget(new AppDivider(readStateDividerStyle()));
        group->addSpacing(10);
        const QJsonArray members = displayRow.value(QStringLiteral("grouped_items")).toArray();
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (i > 0)
                group->addSpacing(6);
            group->addWidget(buildMember(members.at(i).toObject()));
        }
        outer->addLayout(group);
    }
}

QWidget* NotificationSheetRow::buildMember(const QJsonObject& member)
{
    const bool read = rowrules::isTrue(member.value(QStringLiteral("is_read")));
    QString title = textOf(member.value(QStringLiteral("display_title")));
    if (title.isEmpty())
        title = QStringLiteral("Notification");
    const QString time = notificationTimeLabel(textOf(member.value(QStringLiteral("created_at"))));
    const QString body = textOf(member.value(QStringLiteral("display_body")));

    auto* item = new TapArea(kMemberRadius);
    item->setObjectName(QStringLiteral("notificationGroupedItem"));
    item->setAccessibleName(body.isEmpty() ? title : title + QStringLiteral(", ") + body);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(
        text(title, kitFont(12, read ? 600 : 700), [](const QWidget* w) { return AppTheme::primaryTextColorOf(w); }),
        1);
    if (!time.isEmpty()) {
        line->addSpacing(8);
        auto* label = new AppText(time, kitFont(10, 600));
        label->setColorFunction([](const QWidget* w) { return AppTheme::subtleTextColorOf(w); });
        line->addWidget(label, 0, Qt::AlignVCenter);
    }
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addLayout(line);
    if (!body.isEmpty())
        column->addWidget(text(body, kitFont(11), [](const QWidget* w) { return AppTheme::subtleTextColorOf(w); }));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(0);
    row->addWidget(new Dot(6, readDot(read)), 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addLayout(column, 1);
    item->passPointerThroughChildren();
    connect(item, &QAbstractButton::clicked, this, [this, member] { emit openRequested(member); });
    m_members.append(item);
    return item;
}

void NotificationSheetRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    painter.fillPath(card, m_read ? AppTheme::readStateFillColorOf(this) : accent(0.10));
    painter.setPen(QPen(m_read ? AppTheme::readStateBorderColorOf(this) : accent(0.18), 1));
    painter.drawPath(card);
}

}  // namespace talvine
