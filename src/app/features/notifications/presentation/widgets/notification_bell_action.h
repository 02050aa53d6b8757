#pragma once

#include "features/notifications/presentation/widgets/notifications_style.h"
#include "shared/widgets/status/app_count_badge.h"

#include <QWidget>

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppIconButton;

// The bell of the screen headers. While the signed-in user has unread notifications a badge over
// the bell's top-right corner shows their number ("99+" from 100 on); tapping the bell opens the
// notification sheet over the page it stands on.
class NotificationBellAction : public QWidget {
    Q_OBJECT
public:
    explicit NotificationBellAction(state::ProviderContainer& container, QWidget* parent = nullptr);

    // The badge's text for an unread count: "" for none, the number below 100, else "99+".
    static QString badgeLabel(int unreadCount);

    int unreadCount() const { return m_unread; }
    // The text of the badge shown now ("" when none shows).
    QString badgeText() const;
    AppIconButton* button() const { return m_button; }
    QWidget* badge() const { return m_badge; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setUnreadCount(int count);
    void placeBadge();

    const NotificationBellStyle& m_style;
    AppIconButton* m_button;
    AppCountBadge* m_badge;
    int m_unread = 0;
};

}  // namespace talvine
