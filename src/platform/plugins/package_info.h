/*
 * Declares the plugin that reports the app's name, bundle identifier, version and build number as
 * one value, stored under the key PackageInfoPlugin.
 */
#pragma once

#include "plugin.h"

namespace talvine::plugins {

struct PackageInfoData {
    QString appName;
    QString packageName;  // the bundle identifier
    QString version;
    QString buildNumber;
};

class PackageInfo : public Plugin {
public:
    static constexpr const char kKey[] = "PackageInfoPlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    virtual PackageInfoData info() const = 0;
};

}  // namespace talvine::plugins
