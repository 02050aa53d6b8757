#pragma once

#include "plugin.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

namespace talvine::plugins {

// A navigation the page asks for: a link, a script, a server's redirect or a new window.
struct WebNavigationRequest {
    QUrl url;
    bool mainFrame = true;  // false: inside a frame of the page
    bool redirect = false;  // the server redirected the navigation in progress
    bool newWindow = false;  // the page asks to open a window (a link with a target, window.open)
    bool userInitiated = false;  // for a new window: the user clicked for it
};

// What becomes of it: followed in the view, handed to the system browser instead, or dropped.
enum class WebNavigation { load, openExternally, refuse };

struct WebViewCallbacks {
    std::function<void(int percent)> onProgress;
    std::function<void(const QUrl&)> onPageStarted;
    std::function<void(const QUrl&)> onPageFinished;
    // A load failed, with the engine's own description of the failure. A load given up on
    // purpose (a navigation refused or handed to the browser) is no failure: the page shown stays.
    std::function<void(const QString& description)> onResourceError;
    // Decides each navigation before it starts (none set: every navigation is followed, new
    // windows are not opened). The view follows only `load`; whoever answers openExternally
    // hands the address on.
    std::function<WebNavigation(const WebNavigationRequest&)> onNavigationRequest;
    // The address of the page shown changed (a redirect, a navigation).
    std::function<void(const QUrl&)> onUrlChanged;
};

// One embedded web view with JavaScript enabled. It is closed to the system: requests for the
// camera, the microphone, the position, notifications, the screen or the full screen are
// denied, downloads are refused, nothing is kept on disk (no cookies or cache past the view) and
// no plugin (the built-in PDF viewer included) runs.
class WebViewController {
public:
    virtual ~WebViewController() = default;
    virtual QWidget* widget() = 0;
    virtual void setCallbacks(WebViewCallbacks callbacks) = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void reload() = 0;
    // Runs script in the loaded page; onResult (optional) receives its result as text.
    virtual void runJavaScript(const QString& script, std::function<void(const QString&)> onResult = {}) = 0;
};

class WebViewFactory : public Plugin {
public:
    static constexpr const char kKey[] = "WebViewPlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    // A new web view, or nullptr when web views cannot be made on this system.
    virtual std::unique_ptr<WebViewController> create(QWidget* parent) = 0;
};

}  // namespace talvine::plugins
