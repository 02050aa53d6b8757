/*
 * Shows a network picture in a widget, loaded through CachedImageLoader at the widget's pixel
 * size. setSource and retry start a load tagged with m_generation, and any later retry or clear
 * bumps that counter so late results are dropped. When the widget grows past what was decoded,
 * followSize asks again for a sharper decode. setState keeps the optional placeholder and error
 * views in step with the state. paintEvent draws the image scaled by fit and alignment, inside a
 * round or rounded clip when one is set.
 */
#include "imagecache/cached_network_image.h"

#include "imagecache/cached_image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace talvine::imagecache {

CachedNetworkImage::CachedNetworkImage(QWidget* parent) : QWidget(parent) {}

void CachedNetworkImage::setSource(const QUrl& url, const QString& key, CacheManager* cache)
{
    CacheManager* manager = cache ? cache : &CacheManager::defaultInstance();
    const QString effectiveKey = key.isEmpty() ? url.toString() : key;
    // Failed and Empty sources are reloaded even when unchanged, so setting the same source again
    // retries after a failure.
    if (url == m_url && effectiveKey == m_key && manager == m_cache && m_state != State::Failed
        && m_state != State::Empty)
        return;
    m_url = url;
    m_key = effectiveKey;
    m_cache = manager;
    retry();
}

void CachedNetworkImage::clear()
{
    // Bumping the generation makes any load still running discard its result.
    ++m_generation;
    m_url = QUrl();
    m_key.clear();
    m_image = QImage();
    m_error.clear();
    setState(State::Empty);
    update();
}

DecodeOptions CachedNetworkImage::decodeOptions() const
{
    DecodeOptions options;
    options.mode = m_fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
    // Until the widget has been resized or shown with a non-empty size, kUnsizedTarget is decoded
    // instead.
    const bool sized = testAttribute(Qt::WA_Resized) || isVisible();
    QSize target = kUnsizedTarget;
    if (sized && !size().isEmpty()) {
        const qreal ratio = devicePixelRatioF();
        // For example, 150×100 logical pixels at ratio 2 give 300×200; a decode bound of 256×256
        // then lowers this, side by side, to 256×200.
        target = QSize(qCeil(width() * ratio), qCeil(height() * ratio));
    }
    if (m_decodeBound.isValid())
        target = target.boundedTo(m_decodeBound);
    options.target = target;
    return options;
}

void CachedNetworkImage::retry()
{
    // A source with neither an address nor a key is treated as clearing the widget.
    if (m_url.isEmpty() && m_key.isEmpty()) {
        clear();
        return;
    }
    const quint64 generation = ++m_generation;
    m_error.clear();
    const DecodeOptions options = decodeOptions();
    if (m_cache) {
        // A memory hit makes the widget ready synchronously, without passing through Loading.
        if (auto hit = CachedImageLoader::peek(*m_cache, m_url, m_key, options)) {
            m_image = *hit;
            m_decodedFor = options;
            setState(State::Ready);
            update();
            emit loaded();
            return;
        }
    }
    // In gapless mode the previous picture stays on screen until the new one arrives.
    if (!m_gapless)
        m_image = QImage();
    setState(State::Loading);
    update();
    load(generation, options);
}

void CachedNetworkImage::followSize()
{
    if (m_state != State::Ready || m_image.isNull() || !m_cache)
        return;
    const DecodeOptions need = decodeOptions();
    const QSize had = m_decodedFor.target;
    // Nothing to do when the same mode already had a target at least as large on both sides.
    if (need.mode == m_decodedFor.mode && need.target.width() <= had.width() && need.target.height() <= had.height())
        return;
    // Only a picture that was scaled to its target (one side on the target's) has more to give;
    // one smaller than that is at its own size already.
    const QSize got = m_image.size();
    const bool cover = m_decodedFor.mode == Qt::KeepAspectRatioByExpanding;
    // For example, contain mode with target 300×200: a 300×150 image has its width on the target,
    // so a larger target may yield more pixels, while 120×80 is below the target on both sides. In
    // cover mode, 300×250 is on target because the width matches and the height reaches past it.
    const bool onTarget = cover ? (got.width() == had.width() && got.height() >= had.height())
            || (got.height() == had.height() && got.width() >= had.width())
                                : (got.width() == had.width() && got.height() <= had.height())
            || (got.height() == had.height() && got.width() <= had.width());
    // A change of mode always reloads, since cover and contain scale differently.
    if (onTarget || need.mode != m_decodedFor.mode)
        retry();  // gapless: the current picture stays until the sharper one is there
}

QCoro::Task<void> CachedNetworkImage::load(quint64 generation, DecodeOptions options)
{
    QPointer<CachedNetworkImage> self(this);
    QString error;
    QImage image;
    try {
        if (!m_cache)
            throw CacheError(CacheError::Kind::Storage, QStringLiteral("No image cache"));
        image = co_await CachedImageLoader::load(*m_cache, m_url, m_key, options);
    } catch (const CacheError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Results of a superseded generation, or for a deleted widget, are dropped.
    if (!self || generation != m_generation)
        co_return;
    if (error.isEmpty()) {
        m_image = image;
        m_decodedFor = options;
        setState(State::Ready);
        update();
        emit loaded();
        followSize();  // the view may have grown while it loaded
    } else {
        m_image = QImage();
        m_error = error;
        setState(State::Failed);
        update();
        emit failed(error);
    }
}

QCoro::Task<void> CachedNetworkImage::precache(QUrl url, QString key, CacheManager* cache, DecodeOptions options)
{
    // Warms both the file cache and the memory cache for the given decode options, so a later load
    // with matching options finds the picture in memory.
    try {
        co_await CachedImageLoader::load(cache ? *cache : CacheManager::defaultInstance(), url, key, options);
    } catch (const std::exception&) {
        // A picture that cannot be precached is loaded (and its failure shown) when drawn.
    }
}

void CachedNetworkImage::setFit(Fit fit)
{
    m_fit = fit;
    update();
}

void CachedNetworkImage::setImageAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void CachedNetworkImage::setCircular(bool circular)
{
    m_circular = circular;
    update();
}

void CachedNetworkImage::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void CachedNetworkImage::setPlaceholder(QWidget* placeholder)
{
    // The old overlay is deleted later unless the same widget is set again; passing null removes
    // the current one.
    if (m_placeholder && m_placeholder != placeholder)
        m_placeholder->deleteLater();
    m_placeholder = placeholder;
    if (placeholder)
        placeholder->setParent(this);
    // Re-applying the current state lays out and shows or hides the new overlay. No stateChanged
    // is emitted, since the state has not changed.
    setState(m_state);
}

void CachedNetworkImage::setErrorView(QWidget* errorView)
{
    if (m_errorView && m_errorView != errorView)
        m_errorView->deleteLater();
    m_errorView = errorView;
    if (errorView)
        errorView->setParent(this);
    setState(m_state);
}

void CachedNetworkImage::setState(State state)
{
    const bool changed = state != m_state;
    m_state = state;
    layoutOverlays();
    // The placeholder shows whenever no picture is on screen and no error view takes its place.
    const bool showError = state == State::Failed && m_errorView;
    if (m_placeholder)
        m_placeholder->setVisible(!showError && (state == State::Loading || state == State::Failed)
                                  && m_image.isNull());
    if (m_errorView)
        m_errorView->setVisible(showError);
    if (changed)
        emit stateChanged(state);
}

void CachedNetworkImage::layoutOverlays()
{
    // Both overlays always cover the whole widget.
    for (QWidget* w : {m_placeholder.data(), m_errorView.data()}) {
        if (w)
            w->setGeometry(rect());
    }
}

void CachedNetworkImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutOverlays();
    // A grown widget may need a sharper decode.
    followSize();
}

QRectF CachedNetworkImage::targetRect(const QSizeF& imageSize, const QRectF& bounds, Fit fit, Qt::Alignment alignment)
{
    // An empty image or empty bounds gives an empty rectangle.
    if (imageSize.isEmpty() || bounds.isEmpty())
        return {};
    // For example, a 400×200 image in 100×100 bounds becomes 100×50 for Contain and 200×100 for
    // Cover, centred at y 25 or at x −50 respectively.
    const QSizeF size
        = imageSize.scaled(bounds.size(), fit == Fit::Contain ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    qreal x = bounds.left() + (bounds.width() - size.width()) / 2;
    qreal y = bounds.top() + (bounds.height() - size.height()) / 2;
    // Left or right alignment replaces horizontal centring, and top or bottom replaces vertical
    // centring.
    if (alignment & Qt::AlignLeft)
        x = bounds.left();
    else if (alignment & Qt::AlignRight)
        x = bounds.right() - size.width();
    if (alignment & Qt::AlignTop)
        y = bounds.top();
    else if (alignment & Qt::AlignBottom)
        y = bounds.bottom() - size.height();
    return QRectF(QPointF(x, y), size);
}

void CachedNetworkImage::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_circular || m_cornerRadius > 0) {
        QPainterPath clip;
        if (m_circular)
            clip.addEllipse(bounds);
        else
            clip.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
        p.setClipPath(clip);
    } else {
        // The clip keeps a Cover image that overflows the bounds within the widget.
        p.setClipRect(bounds);
    }
    p.drawImage(targetRect(m_image.size(), bounds, m_fit, m_alignment), m_image);
}

}  // namespace talvine::imagecache
