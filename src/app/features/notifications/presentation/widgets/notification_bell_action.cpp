#include "features/notifications/presentation/widgets/notification_bell_action.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "features/notifications/presentation/widgets/notifications_sheet.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/status/app_count_badge.h"
#include "state/provider_container.h"

#include <QEvent>

namespace talvine {

NotificationBellAction::NotificationBellAction(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_style(notificationBellStyle())
{
    setObjectName(QStringLiteral("NotificationBellAction"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_button = new AppIconButton(AppIcon::material(QStringLiteral("notifications_none")), AppButtonVariant::ghost,
                                 AppButtonSize::md);
    m_button->setAccessibleName(AppLocalizations::of(this).translate("notifications"));
    layout::setRow(this, {m_button});
    // The unread count: a fully rounded pill in the theme's error colour with white bold text.
    m_badge = new AppCountBadge(bellCountBadgeStyle(), this);
    m_badge->setObjectName(QStringLiteral("notificationBellBadge"));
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
    return m_badge->isVisibleTo(this) ? m_badge->label() : QString();
}

void NotificationBellAction::setUnreadCount(int count)
{
    m_unread = count;
    const QString label = badgeLabel(count);
    m_badge->setLabel(label);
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
    m_badge->move(iconTopRight.x() + m_style.badgeOverhang - m_badge->width(),
                  iconTopRight.y() - m_style.badgeOverhang);
    m_badge->raise();
}

}  // namespace talvine
