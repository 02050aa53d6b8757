#include "features/notifications/presentation/widgets/notification_bell_action.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "features/notifications/presentation/widgets/notifications_sheet.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/paint/kit_font.h"
#include "state/provider_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

constexpr int kBadgeMinSize = 16;
constexpr int kBadgeSidePadding = 4;
// How far the badge reaches past the bell's top-right corner.
constexpr int kBadgeOverhang = 2;

// The unread count: a fully rounded pill in the theme's error colour with white bold text.
class CountBadge : public QWidget {
public:
    explicit CountBadge(QWidget* parent) : QWidget(parent), m_font(kitFont(9, 700))
    {
        setObjectName(QStringLiteral("notificationBellBadge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setLabel(const QString& label)
    {
        m_label = label;
        resize(sizeHint());
        update();
    }
    const QString& label() const { return m_label; }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(m_font);
        return {std::max(kBadgeMinSize, metrics.horizontalAdvance(m_label) + 2 * kBadgeSidePadding),
                std::max(kBadgeMinSize, metrics.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        const qreal radius = height() / 2.0;
        pill.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(pill, AppTheme::of(this).colorScheme.error);
        painter.setFont(m_font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    QFont m_font;
};

}  // namespace

NotificationBellAction::NotificationBellAction(state::ProviderContainer& container, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotificationBellAction"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_button = new AppIconButton(AppIcon::material(QStringLiteral("notifications_none")), AppButtonVariant::ghost,
                                 AppButtonSize::md);
    m_button->setAccessibleName(AppLocalizations::of(this).translate("notifications"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_badge = new CountBadge(this);
    m_badge->hide();

    connect(m_button, &AppIconButton::clicked, this, [this] { showNotificationsSheet(this); });
    container.listen(unreadNotificationsCountProvider, this, [this](const int& count) { setUnreadCount(count); },
                     {.fireImmediately = true});
}

void NotificationBellAction::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_button->setAccessibleName(AppLocalizations::of(this).translate("notifications"));
}

QString NotificationBellAction::badgeLabel(int unreadCount)
{
    if (unreadCount <= 0)
        return {};
    return unreadCount < 100 ? QString::number(unreadCount) : QStringLiteral("99+");
}

QString NotificationBellAction::badgeText() const
{
    return m_badge->isVisibleTo(this) ? static_cast<CountBadge*>(m_badge)->label() : QString();
}

void NotificationBellAction::setUnreadCount(int count)
{
    m_unread = count;
    const QString label = badgeLabel(count);
    static_cast<CountBadge*>(m_badge)->setLabel(label);
    m_badge->setVisible(!label.isEmpty());
    m_button->setAccessibleDescription(label.isEmpty() ? QString() : QStringLiteral("%1 unread").arg(label));
    placeBadge();
}

void NotificationBellAction::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void NotificationBellAction::placeBadge()
{
    // Over the top-right corner of the bell glyph, reaching a little past it.
    const AppButtonStyle style = m_button->currentStyle();
    const int iconPx = m_button->appIcon().pixelSize(style.iconSize);
    const QRect button = m_button->geometry();
    const QPoint iconTopRight(button.center().x() + (iconPx + 1) / 2, button.center().y() - iconPx / 2);
    m_badge->move(iconTopRight.x() + kBadgeOverhang - m_badge->width(), iconTopRight.y() - kBadgeOverhang);
    m_badge->raise();
}

}  // namespace talvine
