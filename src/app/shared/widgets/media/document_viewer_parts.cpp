/*
 * Builds the parts the document viewer swaps between: an error view with a retry button, a centred
 * spinner, a zoomable picture view, a PDF view and a thin progress bar. A picture comes through
 * the image cache inside an InteractiveViewer and is replaced by an error view when it fails. A
 * PDF's bytes come through the default file cache, are read off the UI thread and handed to pages
 * made by a separately loaded PDF module, while a stacked layout moves from the spinner to the
 * pages or to an error. No view retries by itself: each one only forwards retryRequested to its
 * owner.
 */
#include "shared/widgets/media/document_viewer_parts.h"

#include "core/theme/app_theme.h"
#include "imagecache/cache_error.h"
#include "imagecache/cache_manager.h"
#include "imagecache/cached_network_image.h"
#include "plugins/module_loader.h"
#include "shared/services/app_image_cache.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/media/interactive_viewer.h"
#include "shared/widgets/media/pdf_pages.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/circular_spinner.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QCoroFuture>
#include <QFile>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace talvine {

// --- DocumentErrorView ------------------------------------------------------------------------

DocumentErrorView::DocumentErrorView(const QString& detail, QWidget* parent)
    : QWidget(parent),
      m_detail(new AppText(detail, kitFont(14), Qt::black, Qt::AlignHCenter)),
      m_retry(new AppButton(QStringLiteral("Retry"), AppButtonVariant::primary, AppButtonSize::md))
{
    auto* title = new AppText(QStringLiteral("Could not open document"), kitFont(16, 700), Qt::black, Qt::AlignHCenter);
    // The colour functions tie both texts to the theme's primary and secondary text colours.
    title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    m_detail->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    // The equal stretches above and below keep the title, detail and button centred as a group.
    layout->addStretch(1);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(m_detail);
    layout->addSpacing(16);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(m_retry, &AppButton::clicked, this, &DocumentErrorView::retryRequested);
}

QString DocumentErrorView::detail() const
{
    return m_detail->text();
}

// --- DocumentLoadingView ----------------------------------------------------------------------

DocumentLoadingView::DocumentLoadingView(QWidget* parent) : QWidget(parent)
{
    auto* spinner = new CircularSpinner(36, 4, AppTheme::of(this).colorScheme.primary);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
}

// --- DocumentImageView ------------------------------------------------------------------------

DocumentImageView::DocumentImageView(const QUrl& url, QWidget* parent)
    : QWidget(parent), m_image(new imagecache::CachedNetworkImage)
{
    m_image->setFit(imagecache::CachedNetworkImage::Fit::Contain);
    // Zooming grows the picture; it is decoded sharper up to this bound, not beyond.
    m_image->setDecodeBound(QSize(3072, 3072));
    // The spinner is the image's placeholder while it loads.
    m_image->setPlaceholder(new DocumentLoadingView);
    m_viewer = new InteractiveViewer(m_image, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_viewer);
    connect(m_image, &imagecache::CachedNetworkImage::failed, this, [this](const QString& error) {
        // The error view takes the whole box, outside the zoomed picture.
        delete errorView();
        auto* view = new DocumentErrorView(error, this);
        view->setObjectName(QStringLiteral("documentImageError"));
        connect(view, &DocumentErrorView::retryRequested, this, &DocumentImageView::retryRequested);
        m_viewer->hide();
        layout()->addWidget(view);
        view->show();
    });
    m_image->setSource(url, url.toString(), &AppImageCacheManager::instance());
}

DocumentErrorView* DocumentImageView::errorView() const
{
    // Found by the object name set in the failure handler, among direct children only.
    return findChild<DocumentErrorView*>(QStringLiteral("documentImageError"), Qt::FindDirectChildrenOnly);
}

// --- DocumentPdfView --------------------------------------------------------------------------

namespace {

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives empty bytes, which load() reports as an empty document.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes of the PDF at the address, through the PDF view's own (the default) file cache, read
// off the UI thread. Throws CacheError.
QCoro::Task<QByteArray> fetchPdfBytes(QUrl url)
{
    const imagecache::CachedFile file = co_await imagecache::CacheManager::defaultInstance().getSingleFile(
        url, {}, {}, imagecache::DownloadLimits::documents());
    co_return co_await QtConcurrent::run(&readFileBytes, file.path);
}

// The pages of a new PDF, from the PDF module, which the first call loads; nullptr when it
// cannot be loaded.
std::unique_ptr<PdfPages> createPdfPages()
{
    // Static: the module is loaded on the first call and reused by every later PDF view.
    static plugins::ModuleLoader module(QString::fromLatin1(PdfPagesFactory::kModule));
    PdfPagesFactory* factory = module.instance<PdfPagesFactory>();
    return factory ? factory->create() : nullptr;
}

}  // namespace

DocumentPdfView::DocumentPdfView(const QUrl& url, QWidget* parent)
    : QWidget(parent), m_url(url), m_pages(createPdfPages()), m_stack(new QStackedLayout(this))
{
    m_stack->addWidget(new DocumentLoadingView);
    // Without the PDF module the view fails at once and never starts a download.
    if (!m_pages) {
        fail(QStringLiteral("PDF documents cannot be shown on this system"));
        return;
    }
    m_stack->addWidget(m_pages->widget());
    // load() runs as a coroutine that is not awaited: the constructor returns at its first
    // suspension, and the rest continues when the bytes arrive.
    load();
}

DocumentPdfView::~DocumentPdfView()
{
    m_pages.reset();  // the view goes with its document, before the rest of this widget
}

QCoro::Task<void> DocumentPdfView::load()
{
    // The QPointer tells whether the view was destroyed while the download was suspended.
    QPointer<DocumentPdfView> self(this);
    const QUrl url = m_url;
    QString error;
    QByteArray bytes;
    // (No locals inside the try block: they would live across the suspension.)
    try {
        bytes = co_await fetchPdfBytes(url);
    } catch (const imagecache::CacheError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // A fetch that throws nothing but yields no bytes still fails, with its own message.
    if (error.isEmpty() && bytes.isEmpty())
        error = QStringLiteral("The document is empty");
    if (!error.isEmpty()) {
        fail(error);
        co_return;
    }
    m_pages->open(bytes, [self](const QString& failure) {
        // Only a view that is still loading takes the result, so a callback that arrives after the
        // view has failed or been destroyed is dropped.
        if (!self || self->m_state != State::loading)
            return;
        if (!failure.isEmpty()) {
            self->fail(failure);
            return;
        }
        // The pages widget was added to the stack in the constructor; showing it replaces the
        // spinner.
        self->m_stack->setCurrentWidget(self->m_pages->widget());
        self->setState(State::ready);
    });
}

void DocumentPdfView::fail(const QString& error)
{
    // The message is kept, the error view becomes the stack's current page, and its retry clicks
    // are forwarded.
    m_error = error;
    m_errorView = new DocumentErrorView(error);
    connect(m_errorView, &DocumentErrorView::retryRequested, this, &DocumentPdfView::retryRequested);
    m_stack->addWidget(m_errorView);
    m_stack->setCurrentWidget(m_errorView);
    setState(State::failed);
}

void DocumentPdfView::setState(State state)
{
    // Setting the current state again emits nothing.
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// --- DocumentProgressBar ----------------------------------------------------------------------

DocumentProgressBar::DocumentProgressBar(QWidget* parent) : QWidget(parent)
{
    // Clicks pass through the bar to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(kHeight);
}

void DocumentProgressBar::setProgress(int percent)
{
    // Out-of-range input is clamped: 130 shows as 100, and -5 as 0.
    m_progress = std::clamp(percent, 0, 100);
    update();
}

void DocumentProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor primary = AppTheme::of(this).colorScheme.primary;
    p.fillRect(rect(), withAlpha(primary, 0.24));
    // The filled part is a share of the width: a 200-wide bar at 40 percent fills 80 pixels over
    // the faint track.
    p.fillRect(QRectF(0, 0, width() * m_progress / 100.0, height()), primary);
}

}  // namespace talvine
