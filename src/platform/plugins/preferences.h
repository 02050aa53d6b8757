#pragma once

#include "plugin.h"

#include <optional>

namespace talvine::plugins {

// The key-value preferences store (text values). Not for secrets.
class Preferences : public Plugin {
public:
    static constexpr const char kKey[] = "PreferencesPlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

}  // namespace talvine::plugins
