#pragma once

#include "plugin.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

namespace talvine::plugins {

// Desktop notifications. Failures are thrown as std::runtime_error with a readable message
// (for instance when no notification service is running).
class LocalNotifications : public Plugin {
public:
    static constexpr const char kKey[] = "LocalNotificationsPlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    // Prepares the service; answers whether notifications can be shown.
    virtual QCoro::Task<bool> initialize() = 0;
    virtual QCoro::Task<void> show(int id, QString title, QString body, QString payload) = 0;
    // Calls onActivated with the payload of a notification the user clicked, until context goes.
    virtual void listenActivations(QObject* context, std::function<void(const QString&)> onActivated) = 0;
};

}  // namespace talvine::plugins
