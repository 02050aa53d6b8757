/*
 * Serves fixed package data through the PackageInfo interface; the data given at construction
 * never changes, and info() returns a copy on each call.
 */
#pragma once

#include "plugins/package_info.h"
#include "plugins/plugin_registry.h"

namespace talvine::desktop {

class PackageInfoPlugin final : public plugins::PackageInfo {
public:
    explicit PackageInfoPlugin(plugins::PackageInfoData data) : m_data(std::move(data)) {}
    static void registerWith(plugins::PluginRegistrar& registrar, plugins::PackageInfoData data);
    plugins::PackageInfoData info() const override { return m_data; }

private:
    plugins::PackageInfoData m_data;
};

}  // namespace talvine::desktop
