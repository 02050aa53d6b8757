#pragma once

#include "plugin.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace talvine::plugins {

class PluginRegistry;

// What a plugin receives when it registers: the slot under its own key.
class PluginRegistrar {
public:
    PluginRegistrar(PluginRegistry& registry, QString key) : m_registry(registry), m_key(std::move(key)) {}
    const QString& key() const { return m_key; }
    void publish(std::unique_ptr<Plugin> plugin);

private:
    PluginRegistry& m_registry;
    QString m_key;
};

// Holds the native plugins by key, in registration order. Filled by the runner before the
// application library starts; read by the application through the typed accessor.
class PluginRegistry {
public:
    PluginRegistrar registrarForPlugin(const QString& key) { return PluginRegistrar(*this, key); }

    // Keys in the order they were registered.
    QStringList keys() const { return m_order; }
    bool contains(const QString& key) const { return m_plugins.contains(key); }
    Plugin* find(const QString& key) const;

    // The plugin of interface T (T::kKey names its slot), or nullptr.
    template <class T> T* get() const { return static_cast<T*>(find(QString::fromLatin1(T::kKey))); }

    // Adds (or replaces) a plugin directly; used by tests and by PluginRegistrar.
    void add(const QString& key, std::unique_ptr<Plugin> plugin);

private:
    QHash<QString, std::shared_ptr<Plugin>> m_plugins;
    QStringList m_order;
};

}  // namespace talvine::plugins
