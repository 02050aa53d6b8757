#include "web_engine_view_factory.h"

#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace talvine::desktop {

namespace {

// A page that asks its owner before every navigation it follows.
class GuardedPage final : public QWebEnginePage {
public:
    using Decide = std::function<plugins::WebNavigation(const plugins::WebNavigationRequest&)>;

    GuardedPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
    void setDecide(Decide decide) { m_decide = std::move(decide); }
    plugins::WebNavigation decide(const plugins::WebNavigationRequest& request) const
    {
        return m_decide ? m_decide(request) : plugins::WebNavigation::load;
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        plugins::WebNavigationRequest request;
        request.url = url;
        request.mainFrame = isMainFrame;
        request.redirect = type == NavigationTypeRedirect;
        return decide(request) == plugins::WebNavigation::load;
    }

private:
    Decide m_decide;
};

// Everything a page could ask of the system is refused, and nothing it leaves outlives the view.
void closeToTheSystem(QWebEngineProfile* profile, GuardedPage* page)
{
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    // Documents are shown by the app's PDF view; no plugin and no script of a PDF runs here.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);

    // Camera, microphone, position, notifications, the screen, the mouse: all denied.
    QObject::connect(page, &QWebEnginePage::featurePermissionRequested, page,
                     [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                         page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(page, &QWebEnginePage::fileSystemAccessRequested, page,
                     [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
    QObject::connect(page, &QWebEnginePage::registerProtocolHandlerRequested, page,
                     [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QObject::connect(page, &QWebEnginePage::quotaRequested, page,
                     [](QWebEngineQuotaRequest request) { request.reject(); });
    QT_WARNING_POP
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
}

class WebEngineController final : public plugins::WebViewController {
public:
    explicit WebEngineController(QWidget* parent)
        : m_view(new QWebEngineView(parent)),
          // A profile of its own without a storage name keeps cookies, cache and storage in
          // memory, for this view only.
          m_profile(new QWebEngineProfile),
          m_page(new GuardedPage(m_profile, m_view))
    {
        m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        closeToTheSystem(m_profile, m_page);
        m_view->setPage(m_page);
        // The profile goes after the page that uses it.
        QObject::connect(m_view, &QObject::destroyed, m_profile, &QObject::deleteLater);

        // The view may outlive this controller until its deferred deletion: its signals reach
        // the callbacks through a shared holder that the controller empties when it goes.
        auto callbacks = m_callbacks;
        m_page->setDecide([callbacks](const plugins::WebNavigationRequest& request) {
            return callbacks->onNavigationRequest ? callbacks->onNavigationRequest(request)
                                                  : plugins::WebNavigation::load;
        });
        QObject::connect(m_page, &QWebEnginePage::newWindowRequested, m_view,
                         [callbacks](QWebEngineNewWindowRequest& request) {
                             // No window is ever opened here; the answer may send the address on.
                             plugins::WebNavigationRequest asked;
                             asked.url = request.requestedUrl();
                             asked.newWindow = true;
                             asked.userInitiated = request.isUserInitiated();
                             if (callbacks->onNavigationRequest)
                                 callbacks->onNavigationRequest(asked);
                         });
        QObject::connect(m_view, &QWebEngineView::urlChanged, m_view, [callbacks](const QUrl& url) {
            if (callbacks->onUrlChanged)
                callbacks->onUrlChanged(url);
        });
        QObject::connect(m_view, &QWebEngineView::loadStarted, m_view, [callbacks, view = m_view] {
            if (callbacks->onPageStarted)
                callbacks->onPageStarted(view->url());
        });
        QObject::connect(m_view, &QWebEngineView::loadProgress, m_view, [callbacks](int p) {
            if (callbacks->onProgress)
                callbacks->onProgress(p);
        });
        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_view,
                         [callbacks, view = m_view](const QWebEngineLoadingInfo& info) {
                             switch (info.status()) {
                             case QWebEngineLoadingInfo::LoadSucceededStatus:
                                 if (callbacks->onPageFinished)
                                     callbacks->onPageFinished(view->url());
                                 break;
                             case QWebEngineLoadingInfo::LoadFailedStatus:
                                 if (callbacks->onResourceError)
                                     callbacks->onResourceError(info.errorString());
                                 break;
                             case QWebEngineLoadingInfo::LoadStartedStatus:
                             case QWebEngineLoadingInfo::LoadStoppedStatus:
                                 // A stopped load is one given up on purpose (a navigation
                                 // handed to the browser, a stop): the page shown stays.
                                 break;
                             }
                         });
        QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_view,
                         [callbacks](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                             if (status != QWebEnginePage::NormalTerminationStatus && callbacks->onResourceError)
                                 callbacks->onResourceError(QStringLiteral("The page stopped unexpectedly"));
                         });
    }

    ~WebEngineController() override
    {
        *m_callbacks = {};
        if (m_view)
            m_view->deleteLater();
    }

    QWidget* widget() override { return m_view; }
    void setCallbacks(plugins::WebViewCallbacks callbacks) override { *m_callbacks = std::move(callbacks); }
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
        m_page->runJavaScript(script, [onResult](const QVariant& v) {
            if (onResult)
                onResult(v.toString());
        });
    }

private:
    QPointer<QWebEngineView> m_view;
    QWebEngineProfile* m_profile;
    QPointer<GuardedPage> m_page;
    std::shared_ptr<plugins::WebViewCallbacks> m_callbacks = std::make_shared<plugins::WebViewCallbacks>();
};

}  // namespace

WebEngineViewFactory::WebEngineViewFactory()
{
    // Chromium's sandbox stays on wherever it can run. It cannot for root, and without it
    // switched off no page would render at all; only then is it switched off. It is read when
    // the engine starts, with the first view.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

std::unique_ptr<plugins::WebViewController> WebEngineViewFactory::create(QWidget* parent)
{
    return std::make_unique<WebEngineController>(parent);
}

}  // namespace talvine::desktop
