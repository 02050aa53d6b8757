#pragma once

#include "state/async_value.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QVBoxLayout;

namespace talvine {

class AppBottomSheet;
class AppButton;
class NotificationSheetRow;
class ProviderScope;

// Opens the notification sheet over the host page, without waiting: at most 0.82 of the window's
// height, listing the host's notifications. Answers the opened sheet.
AppBottomSheet* showNotificationsSheet(QWidget* host);

// The content of the notification sheet: the "Notifications" header with "Mark all read", then
// the skeleton while the list loads, its error, "No notifications yet", or the grouped rows. A
// group's card expands and collapses it; opening a notification marks it read, closes the sheet
// and shows its target with the host page's router (a failure keeps the sheet open and shows an
// error toast).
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
    void showBody(QWidget* body);
    void updateMarkAllEnabled();
    QCoro::Task<void> _openNotification(QJsonObject row);
    void _toggleGroup(const QString& groupKey);
    QCoro::Task<void> _markAllRead();

    QPointer<QWidget> m_host;
    QPointer<ProviderScope> m_scope;
    QSet<QString> m_expanded;
    state::AsyncValue<QList<QJsonObject>> m_state;
    QList<QJsonObject> m_grouped;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QWidget> m_body;
    AppButton* m_markAll = nullptr;
    bool m_opening = false;
    bool m_markingAll = false;
};

}  // namespace talvine
