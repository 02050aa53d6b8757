#pragma once

#include <QObject>
#include <QPluginLoader>
#include <QString>

namespace talvine::plugins {

// One of the program's own modules: a Qt plugin library that is loaded the first time something
// asks for it, so that what it links (a browser engine, a PDF renderer) costs nothing before.
// It is found by its base name on the application's library paths, where the runner puts the
// program's module folder. Once loaded it stays loaded for the rest of the process.
//
//   static plugins::ModuleLoader module(QStringLiteral("talvine_pdf"));
//   if (auto* pdf = module.instance<PdfPagesFactory>()) ...
class ModuleLoader {
public:
    explicit ModuleLoader(QString name);
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // The module's object as Interface (an interface declared with Q_DECLARE_INTERFACE), loading
    // the module on the first call; nullptr when it cannot be loaded or lacks the interface, with
    // the reason in errorString().
    // The first failure is also logged.
    template <class Interface> Interface* instance()
    {
        auto* object = qobject_cast<Interface*>(root());
        if (!object && !m_failed) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("it does not provide %1")
                              .arg(QString::fromLatin1(qobject_interface_iid<Interface*>()));
            reportFailure();
        }
        return object;
    }

    QString name() const { return m_name; }
    bool isLoaded() const { return m_loader.isLoaded(); }
    QString errorString() const { return m_error; }

private:
    QObject* root();
    void reportFailure();

    QString m_name;
    QPluginLoader m_loader;
    bool m_tried = false;
    QObject* m_root = nullptr;
    bool m_failed = false;
    QString m_error;
};

}  // namespace talvine::plugins
