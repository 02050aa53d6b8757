#pragma once

#include "plugin.h"

namespace talvine::plugins {

class TimeZone : public Plugin {
public:
    static constexpr const char kKey[] = "TimeZonePlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    // The IANA name of the platform's local time zone ("Europe/Istanbul").
    virtual QString localTimeZoneName() const = 0;
};

}  // namespace talvine::plugins
