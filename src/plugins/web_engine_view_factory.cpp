#include "web_engine_view_factory.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace talvine::desktop {

namespace {

class WebEngineController final : public plugins::WebViewController {
public:
    explicit WebEngineController(QWidget* parent) : m_view(new QWebEngineView(parent))
    {
        m_view->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        QObject::connect(m_view, &QWebEngineView::loadStarted, m_view, [this] {
            if (m_callbacks.onPageStarted)
                m_callbacks.onPageStarted(m_view->url());
        });
        QObject::connect(m_view, &QWebEngineView::loadProgress, m_view, [this](int p) {
            if (m_callbacks.onProgress)
                m_callbacks.onProgress(p);
        });
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool ok) {
            if (ok) {
                if (m_callbacks.onPageFinished)
                    m_callbacks.onPageFinished(m_view->url());
            } else if (m_callbacks.onResourceError) {
                m_callbacks.onResourceError(QStringLiteral("The page could not be loaded"));
            }
        });
        QObject::connect(m_view->page(), &QWebEnginePage::renderProcessTerminated, m_view,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                             if (status != QWebEnginePage::NormalTerminationStatus && m_callbacks.onResourceError)
                                 m_callbacks.onResourceError(QStringLiteral("The page stopped unexpectedly"));
                         });
    }

    ~WebEngineController() override
    {
        if (m_view)
            m_view->deleteLater();
    }

    QWidget* widget() override { return m_view; }
    void setCallbacks(plugins::WebViewCallbacks callbacks) override { m_callbacks = std::move(callbacks); }
    void load(const QUrl& url) override
    {
        if (m_view)
            m_view->load(url);
    }
    void reload() override
    {
        if (m_view)
            m_view->reload();
    }
    void runJavaScript(const QString& script, std::function<void(const QString&)> onResult) override
    {
        if (!m_view)
            return;
        m_view->page()->runJavaScript(script, [onResult](const QVariant& v) {
            if (onResult)
                onResult(v.toString());
        });
    }

private:
    QPointer<QWebEngineView> m_view;
    plugins::WebViewCallbacks m_callbacks;
};

}  // namespace

WebEngineViewFactory::WebEngineViewFactory()
{
    // Chromium's sandbox cannot start for root, and without it switched off no page would render
    // at all; it is read when the engine starts, with the first view.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

std::unique_ptr<plugins::WebViewController> WebEngineViewFactory::create(QWidget* parent)
{
    return std::make_unique<WebEngineController>(parent);
}

}  // namespace talvine::desktop
