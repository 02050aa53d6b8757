#include "web_view_plugin.h"

#include "plugin_modules.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QtGui/private/qopenglcontext_p.h>

namespace talvine::desktop {

namespace {

// QtWebEngine shares its textures with the windows through the application's global OpenGL
// context, and wants it there before the engine's library is loaded. Qt makes that context at
// start-up when Qt::AA_ShareOpenGLContexts is set before the application exists, which loads
// the OpenGL driver for every start; made here it is made only when the first web view is.
// This is what Qt does for that attribute, the same context, just later.
void ensureGlobalShareContext()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    // Goes while the application's windowing system is still there.
    qAddPostRoutine([] {
        delete QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
    });
}

}  // namespace

WebViewPlugin::WebViewPlugin() : m_engine(QString::fromLatin1(kWebEngineModule)) {}

void WebViewPlugin::registerWith(plugins::PluginRegistrar& registrar)
{
    registrar.publish(std::make_unique<WebViewPlugin>());
}

std::unique_ptr<plugins::WebViewController> WebViewPlugin::create(QWidget* parent)
{
    if (!m_engine.isLoaded())
        ensureGlobalShareContext();
    plugins::WebViewFactory* engine = m_engine.instance<plugins::WebViewFactory>();
    return engine ? engine->create(parent) : nullptr;
}

}  // namespace talvine::desktop
