#pragma once

#include "plugin.h"

#include <QCoroTask>
#include <QUrl>

namespace talvine::plugins {

class UrlLauncher : public Plugin {
public:
    static constexpr const char kKey[] = "UrlLauncherPlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    // Opens url in the system browser; false when nothing can open it.
    virtual QCoro::Task<bool> launch(QUrl url) = 0;
};

}  // namespace talvine::plugins
