/*
 * Loads a module library at most once through QPluginLoader, caching its root object and the load
 * error, and logs failures under the talvine.modules category.
 */
#include "module_loader.h"

#include <QLoggingCategory>

namespace talvine::plugins {

namespace {

Q_LOGGING_CATEGORY(lcModules, "talvine.modules")

}

ModuleLoader::ModuleLoader(QString name) : m_name(std::move(name)) {}

QObject* ModuleLoader::root()
{
    // Later calls reuse the cached result, so a failed load is never retried.
    if (m_tried)
        return m_root;
    m_tried = true;
    m_loader.setFileName(m_name);
    m_root = m_loader.instance();
    if (!m_root)
        m_error = m_loader.errorString();
    return m_root;
}

void ModuleLoader::reportFailure()
{
    m_failed = true;
    qCWarning(lcModules, "The module %s cannot be used: %s", qPrintable(m_name), qPrintable(m_error));
}

}  // namespace talvine::plugins
