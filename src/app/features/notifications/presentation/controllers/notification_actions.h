#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class QWidget;

namespace talvine::router {
class Router;
}

namespace talvine::state {
class ProviderContainer;
}

namespace talvine {

// The error toasts of a failed opening and of a failed "Mark all read".
inline const QString kNotificationOpenFailedMessage = QStringLiteral("Could not open the notification");
inline const QString kNotificationsMarkFailedMessage = QStringLiteral("Could not mark the notifications as read");

// Where opening the row leads on the worker or company side: a message opens the conversation
// with its sender, named and pictured by the row's display actor; every other row its target.
std::optional<QString> resolveNotificationTarget(const QJsonObject& row, bool isCompanySide);

// Whether the router shows the company side now.
bool isCompanySide(const router::Router* router);

// What opening a notification writes: marks the row read (and, for a message, every unread
// message notification of its sender), then reloads the container's notification list. Answers
// the target to go to (see resolveNotificationTarget). Nothing for a row without an id. A failing
// write fails the whole operation.
QCoro::Task<std::optional<QString>> openNotification(state::ProviderContainer& container, QJsonObject row,
                                                     bool isCompanySide);

// Marks every notification of the signed-in user read and reloads the container's list. Nothing
// without a signed-in user.
QCoro::Task<void> markAllNotificationsRead(state::ProviderContainer& container);

// Shows the target: a conversation or an applicant is pushed over the current page, any other
// target replaces the current location.
void goToNotificationTarget(router::Router* router, const QString& target);

// A clicked desktop notification: raises and activates the window of `root`, then opens the row
// as the sheet does and, while `root` stays, goes to its target; a failure shows an error toast.
// Nothing without a provider scope above `root`.
void openNotificationFromDesktop(QWidget* root, QJsonObject row);

}  // namespace talvine
