#pragma once

#include "features/notifications/notification_log.h"
#include "features/notifications/presentation/widgets/notifications_style.h"
#include "shared/widgets/app/async_action.h"
#include "state/async_value.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>

namespace talvine::state {
class ProviderContainer;
}

namespace talvine {

class AppBottomSheet;
class AppButton;
class AsyncList;
class NotificationSheetRow;

// Opens the notification sheet over the host page, without waiting: at most 0.82 of the window's
// height, listing the host's notifications. Answers the opened sheet.
AppBottomSheet* showNotificationsSheet(QWidget* host);

// The content of the notification sheet: the "Notifications" header with "Mark all read", then
// the skeleton while the list loads, its error, "No notifications yet", or the grouped rows (kept
// by group across new lists and updated in place). A group's card expands and collapses it;
// opening a notification marks it read, closes the sheet and shows its target with the host
// page's router (a failure keeps the sheet open and shows an error toast).
class NotificationsSheet : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsSheet(QWidget* host, QWidget* parent = nullptr);

    AppButton* markAllReadButton() const { return m_markAll; }
    // The shown rows, in order (none unless the list shows).
    QList<NotificationSheetRow*> rows() const;
    const QSet<QString>& expandedGroups() const { return m_expanded; }
    // The text shown in place of the list (the error or the empty line), or "".
    QString placeholderText() const;

private:
    void render();
    void updateMarkAllEnabled();
    void openNotification(const QJsonObject& row);
    void toggleGroup(const QString& groupKey);
    void markAllRead();

    const ThemedStyle<NotificationsSheetStyle>& m_style;
    // The host's container; it outlives the sheet, which stands over one of its pages.
    state::ProviderContainer* m_container;
    QSet<QString> m_expanded;
    state::AsyncValue<QList<QJsonObject>> m_state;
    QList<QJsonObject> m_grouped;
    AsyncList* m_list;
    AppButton* m_markAll = nullptr;
    AsyncAction m_opening{this, lcNotifications};
    AsyncAction m_markingAll{this, lcNotifications};
};

}  // namespace talvine
