/*
 * Stores plugins by key: a registrar publishes under the key it was made with, and a lookup of an
 * unknown key gives nullptr.
 */
#include "plugin_registry.h"

namespace talvine::plugins {

void PluginRegistrar::publish(std::unique_ptr<Plugin> plugin)
{
    m_registry.add(m_key, std::move(plugin));
}

Plugin* PluginRegistry::find(const QString& key) const
{
    const auto it = m_plugins.constFind(key);
    return it == m_plugins.constEnd() ? nullptr : it->get();
}

void PluginRegistry::add(const QString& key, std::unique_ptr<Plugin> plugin)
{
    // Replacing a plugin keeps its key's first place in the order.
    if (!m_plugins.contains(key))
        m_order.append(key);
    m_plugins.insert(key, std::shared_ptr<Plugin>(std::move(plugin)));
}

}  // namespace talvine::plugins
