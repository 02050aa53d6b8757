#pragma once

#include "plugin.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

namespace talvine::plugins {

// Links of the app's own URL scheme handed to the program: the one it was started with and every
// one forwarded later by a second start.
class AppLinks : public Plugin {
public:
    static constexpr const char kKey[] = "AppLinksPlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    virtual std::optional<QUrl> initialLink() const = 0;
    // Calls onLink with the link the app was started with (if any), then with every link that
    // arrives, until context is destroyed.
    virtual void listen(QObject* context, std::function<void(const QUrl&)> onLink) = 0;
};

}  // namespace talvine::plugins
