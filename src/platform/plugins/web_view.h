#pragma once

#include "plugin.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

namespace talvine::plugins {

struct WebViewCallbacks {
    std::function<void(int percent)> onProgress;
    std::function<void(const QUrl&)> onPageStarted;
    std::function<void(const QUrl&)> onPageFinished;
    std::function<void(const QString& description)> onResourceError;
};

// One embedded web view with JavaScript enabled.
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
