/*
 * Builds the full-window document viewer. The constructor works out the address's kind and whether
 * it may load, starts the embedded web view only for a loadable web address, and then lets
 * rebuildContent pick the one widget that fills the body below the header. Web view callbacks
 * reach the screen through a QPointer, so a callback that arrives after the screen is gone does
 * nothing; they drive the progress bar, the error text and the header title. showContent swaps the
 * body's widget, layoutContent sizes it and the bar on every body resize, and reload resets the
 * error and progress before loading again.
 */
#include "shared/widgets/media/document_webview_screen.h"

#include "core/di/app_plugins.h"
#include "core/logging/background_task.h"
#include "core/logging/log_categories.h"
#include "core/theme/app_theme.h"
#include "plugins/url_launcher.h"
#include "plugins/web_view.h"
#include "shared/widgets/layout/focus_cycle.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/media/document_link_policy.h"
#include "shared/widgets/media/document_viewer_parts.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_text.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace talvine {
namespace {

// Makes pages meant for wide screens fit the viewer: a device-width viewport and a style that
// keeps the page and its media inside the width. Running it again only rewrites the two
// elements it finds, so a page that finishes loading twice is adjusted once.
const char kViewportFixScript[] = R"JS((function () {
  var head = document.head || document.getElementsByTagName('head')[0];
  if (!head) { return; }
  var meta = document.querySelector('meta[name="viewport"]');
  if (!meta) {
    meta = document.createElement('meta');
    meta.setAttribute('name', 'viewport');
    head.appendChild(meta);
  }
  meta.setAttribute('content', 'width=device-width, initial-scale=1.0, viewport-fit=cover');
  var style = document.getElementById('talvine-mobile-webview-fix');
  if (!style) {
    style = document.createElement('style');
    style.id = 'talvine-mobile-webview-fix';
    head.appendChild(style);
  }
  style.textContent =
    'html, body { max-width: 100% !important; overflow-x: hidden !important; ' +
    '-webkit-text-size-adjust: 100% !important; text-size-adjust: 100% !important; } ' +
    'img, video, iframe, embed, object, canvas, svg { max-width: 100% !important; height: auto !important; }';
})();)JS";

}  // namespace

// The initialisers that read m_url (kind aside, which reads the raw address) rely on m_url being
// declared before m_origin, m_loadable and m_header in the class; keep that order when adding
// members.
DocumentWebViewScreen::DocumentWebViewScreen(const QString& address, const QString& label, QWidget* parent)
    : QWidget(parent),
      m_address(address),
      m_label(label),
      m_url(QUrl(address.trimmed())),
      m_kind(documentKindOf(address)),
      m_loadable(isOpenableDocumentAddress(m_url)),
      m_origin(m_url),
      m_header(AppScreenHeader::nested(documentHeaderTitle(label, m_url), {.centered = true, .back = true})),
      m_body(new QWidget),
      m_bar(new DocumentProgressBar(m_body))
{
    // Strong focus lets keyPressEvent receive Escape and Back.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body, 1);
    connect(m_header, &AppScreenHeader::backRequested, this, &DocumentWebViewScreen::closeRequested);
    // Hidden until setProgress sees a web load strictly between 0 and 100.
    m_bar->hide();
    // The body has no layout, so its resizes are caught here to place the content and the bar by
    // hand.
    m_body->installEventFilter(this);

    qCDebug(lcUi) << "Opening document" << label << "as"
                  << (m_loadable ? toString(m_kind) : QStringLiteral("refused address"));
    // startWeb runs before rebuildContent so that either m_controller exists or m_errorText says
    // why not when the web case is chosen.
    if (m_loadable && m_kind == DocumentKind::web)
        startWeb();
    rebuildContent();
}

DocumentWebViewScreen::~DocumentWebViewScreen() = default;

DocumentWebViewScreen* DocumentWebViewScreen::open(QWidget* context, const QString& address, const QString& label)
{
    // Without a context the screen has no parent and becomes its own top-level window; only with a
    // window is it made to cover it.
    QWidget* window = context ? context->window() : nullptr;
    auto* screen = new DocumentWebViewScreen(address, label, window);
    // Closing deletes the screen, so the returned pointer dangles once closeRequested has been
    // emitted.
    connect(screen, &DocumentWebViewScreen::closeRequested, screen, &QObject::deleteLater);
    if (window)
        WindowResizeFollower::cover(screen);
    screen->show();
    screen->raise();
    screen->setFocus();
    return screen;
}

QString DocumentWebViewScreen::viewportFixScript()
{
    return QString::fromUtf8(kViewportFixScript);
}

QString DocumentWebViewScreen::refusedAddressText()
{
    return QStringLiteral("This document's address cannot be opened here. Only web addresses starting with "
                          "http:// or https:// are supported.");
}

void DocumentWebViewScreen::startWeb()
{
    // A missing factory and a factory that creates nothing end the same way: no controller, an
    // error text, and no callbacks set.
    auto* factory = AppPlugins::get<plugins::WebViewFactory>();
    if (factory)
        m_controller = factory->create(m_body);
    if (!m_controller) {
        m_errorText = QStringLiteral("Web pages cannot be shown on this system");
        return;
    }
    QPointer<DocumentWebViewScreen> self(this);
    plugins::WebViewCallbacks callbacks;
    callbacks.onProgress = [self](int percent) {
        if (self)
            self->setProgress(percent);
    };
    // Only acts when an error view is showing: a new page starting clears the error and puts the
    // web view back.
    callbacks.onPageStarted = [self](const QUrl&) {
        if (!self || self->m_errorText.isEmpty())
            return;
        self->m_errorText.clear();
        self->rebuildContent();
    };
    // A finished page marks the current load as settled for the navigation policy, then adjusts
    // the page.
    callbacks.onPageFinished = [self](const QUrl&) {
        if (!self)
            return;
        self->m_settled = true;
        self->applyViewportFix();
    };
    // The web view widget is hidden, not deleted, when the error view replaces it, so a later page
    // start can show it again.
    callbacks.onResourceError = [self](const QString& description) {
        if (!self)
            return;
        self->m_errorText = description;
        self->rebuildContent();
    };
    callbacks.onNavigationRequest = [self](const plugins::WebNavigationRequest& request) {
        // Once the screen is gone every navigation is refused.
        return self ? self->navigate(request) : plugins::WebNavigation::refuse;
    };
    callbacks.onUrlChanged = [self](const QUrl& url) {
        // Addresses that are not openable leave the previous title in place.
        if (self && isOpenableDocumentAddress(url))
            self->m_header->setTitle(documentHeaderTitle(self->m_label, url));
    };
    m_controller->setCallbacks(std::move(callbacks));
    loadWeb();
}

void DocumentWebViewScreen::loadWeb()
{
    // Every load starts again from the first address: the origin goes back to it and the load is
    // unsettled, so a retry returns to the first page even after in-site navigation.
    m_origin = m_url;
    m_settled = false;
    m_header->setTitle(documentHeaderTitle(m_label, m_url));
    m_controller->load(m_url);
}

plugins::WebNavigation DocumentWebViewScreen::navigate(const plugins::WebNavigationRequest& request)
{
    const plugins::WebNavigation decision = decideDocumentNavigation(m_origin, m_settled, request);
    // Only an allowed top-level load in the same window moves the origin; subframes and new
    // windows leave it.
    if (decision == plugins::WebNavigation::load && request.mainFrame && !request.newWindow)
        m_origin = request.url;  // the same origin, or where the first load was redirected to
    if (decision == plugins::WebNavigation::openExternally) {
        qCInfo(lcUi) << "A document's page leads to another site; it opens in the browser";
        // With no launcher registered the link is not opened anywhere.
        if (auto* launcher = AppPlugins::get<plugins::UrlLauncher>()) {
            runInBackground([launcher, url = request.url]() -> QCoro::Task<void> { co_await launcher->launch(url); },
                            lcUi, "Opening a link in the browser");
        }
    }
    return decision;
}

QString DocumentWebViewScreen::headerTitle() const
{
    // The header may have no title text widget; the title is then empty.
    return m_header->titleText() ? m_header->titleText()->text() : QString();
}

void DocumentWebViewScreen::applyViewportFix()
{
    if (!m_controller)
        return;
    QPointer<DocumentWebViewScreen> self(this);
    // Whatever the script answers (or fails with), the page stays as loaded.
    m_controller->runJavaScript(viewportFixScript(), [self](const QString&) {
        if (!self)
            return;
        // Forcing 100 hides the bar, since it shows only below 100; pageAdjusted comes only after
        // the script's reply.
        self->setProgress(100);
        emit self->pageAdjusted();
    });
}

void DocumentWebViewScreen::setProgress(int progress)
{
    // Out-of-range values are pinned, e.g. 130 becomes 100 and -5 becomes 0.
    m_progress = std::clamp(progress, 0, 100);
    m_bar->setProgress(m_progress);
    m_bar->setVisible(isProgressBarVisible());
    if (m_bar->isVisible())
        m_bar->raise();
}

bool DocumentWebViewScreen::isProgressBarVisible() const
{
    // Hidden at 0 (the reset done by reload) and at 100 (a finished, adjusted page).
    return m_loadable && m_kind == DocumentKind::web && m_progress > 0 && m_progress < 100;
}

DocumentErrorView* DocumentWebViewScreen::errorView() const
{
    // For image and PDF views the error view is their own, which may be null while they load or
    // succeed.
    if (auto* view = qobject_cast<DocumentErrorView*>(m_content.data()))
        return view;
    if (auto* image = qobject_cast<DocumentImageView*>(m_content.data()))
        return image->errorView();
    if (auto* pdf = qobject_cast<DocumentPdfView*>(m_content.data()))
        return pdf->errorView();
    return nullptr;
}

void DocumentWebViewScreen::showContent(QWidget* widget)
{
    QWidget* web = m_controller ? m_controller->widget() : nullptr;
    // Passing the widget already shown hides nothing and only shows it again and lays it out.
    if (m_content && m_content != widget) {
        if (m_content == web) {
            m_content->hide();  // the web view lives as long as the screen
        } else {
            m_content->hide();
            // Deferred deletion matters because this runs from reload, itself called from the old
            // error view's own retryRequested signal.
            m_content->deleteLater();
        }
    }
    m_content = widget;
    if (widget) {
        // The new views are made without a parent; reparenting hides a widget, hence the show()
        // after it.
        widget->setParent(m_body);
        widget->show();
    }
    layoutContent();
}

void DocumentWebViewScreen::rebuildContent()
{
    // Each error view retries through reload, whatever produced it.
    auto errorView = [this](const QString& detail) {
        auto* view = new DocumentErrorView(detail);
        connect(view, &DocumentErrorView::retryRequested, this, &DocumentWebViewScreen::reload);
        return view;
    };
    if (!m_loadable) {
        showContent(errorView(refusedAddressText()));
        return;
    }
    switch (m_kind) {
    case DocumentKind::pdf: {
        // A new PDF or image view is built on every rebuild, so rebuilding loads it again; the web
        // case only switches between existing widgets.
        auto* view = new DocumentPdfView(m_url);
        connect(view, &DocumentPdfView::retryRequested, this, &DocumentWebViewScreen::reload);
        showContent(view);
        break;
    }
    case DocumentKind::image: {
        auto* view = new DocumentImageView(m_url);
        connect(view, &DocumentImageView::retryRequested, this, &DocumentWebViewScreen::reload);
        showContent(view);
        break;
    }
    case DocumentKind::web:
        // With no controller startWeb has set m_errorText, so the error view still gets a reason.
        if (!m_errorText.isEmpty() || !m_controller)
            showContent(errorView(m_errorText));
        else
            showContent(m_controller->widget());
        break;
    }
    // Re-evaluates the bar's visibility for the new content and raises it above it.
    setProgress(m_progress);
}

void DocumentWebViewScreen::reload()
{
    m_errorText.clear();
    setProgress(0);
    if (!m_loadable) {
        rebuildContent();
        return;
    }
    if (m_kind == DocumentKind::web) {
        if (m_controller) {
            // The error is already cleared, so this shows the web view before the page is loaded
            // again.
            rebuildContent();
            loadWeb();
        } else {
            // Without a controller the factory is tried once more, then the content shows either
            // the web view or the new error.
            startWeb();
            rebuildContent();
        }
        return;
    }
    // Counts only PDF and image reloads.
    ++m_reloadCount;  // a new view, which loads again
    rebuildContent();
}

void DocumentWebViewScreen::layoutContent()
{
    const QRect area = m_body->rect();
    if (m_content)
        m_content->setGeometry(area);
    // The bar is a strip of kHeight pixels across the top of the body, drawn over the content.
    m_bar->setGeometry(QRect(area.left(), area.top(), area.width(), DocumentProgressBar::kHeight));
    m_bar->raise();
}

void DocumentWebViewScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

bool DocumentWebViewScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_body && event->type() == QEvent::Resize)
        layoutContent();
    // The base result is returned, so the resize reaches the body as usual.
    return QWidget::eventFilter(watched, event);
}

void DocumentWebViewScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::backgroundColorOf(this));
}

bool DocumentWebViewScreen::focusNextPrevChild(bool next)
{
    // The viewer covers the page it was opened over: Tab goes round the viewer's own widgets.
    return cycleFocusWithin(this, next);
}

void DocumentWebViewScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        emit closeRequested();
        return;
    }
    // Every other key goes to the base class.
    QWidget::keyPressEvent(event);
}

}  // namespace talvine
