#pragma once

// A widget showing a network image loaded through a CacheManager.
//
//   auto* image = new CachedNetworkImage(parent);
//   image->setFit(CachedNetworkImage::Fit::Cover);
//   image->setCircular(true);                    // or image->setCornerRadius(14);
//   image->setPlaceholder(new Spinner);          // shown while loading
//   image->setErrorView(errorWidget);            // shown on failure; call image->retry() from it
//   image->setSource(QUrl("https://host/a.png"), cacheKey, &CacheManager::shared(config));
//
// The placeholder and error view are child widgets laid over the whole area. With
// gapless loading (the default) a previous picture stays until the next one is ready.
//
// The picture is decoded for the size the view shows it at, in device pixels (decodeOptions()),
// never at the size it is stored at: a view that grows past what its picture was decoded for
// decodes it again; one without a size yet decodes for kUnsizedTarget. A picture over the pixel
// budget or the allocation limit fails (TooLarge) and leaves the placeholder up.

#include "imagecache/cache_manager.h"
#include "imagecache/image_decoder.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace talvine::imagecache {

class CachedNetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Contain, Cover };
    enum class State { Empty, Loading, Ready, Failed };
    Q_ENUM(State)

    explicit CachedNetworkImage(QWidget* parent = nullptr);

    // cache null: the default cache. An empty key means the address itself.
    void setSource(const QUrl& url, const QString& key = {}, CacheManager* cache = nullptr);
    void clear();
    QUrl url() const { return m_url; }
    QString cacheKey() const { return m_key; }

    void setFit(Fit fit);
    Fit fit() const { return m_fit; }
    void setImageAlignment(Qt::Alignment alignment);
    void setCircular(bool circular);
    bool isCircular() const { return m_circular; }
    // Rounds the picture's corners by `radius` (0, the default: square; a circular view is round).
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setGapless(bool gapless) { m_gapless = gapless; }
    void setPlaceholder(QWidget* placeholder);
    void setErrorView(QWidget* errorView);

    // At most this many device pixels are decoded, whatever the view's size (invalid: no bound).
    void setDecodeBound(const QSize& bound) { m_decodeBound = bound; }
    // How the picture is decoded for the view now: its size at its pixel ratio (within the
    // bound), covering or fitting by its fit.
    DecodeOptions decodeOptions() const;
    // What the picture on screen was decoded for.
    DecodeOptions decodedFor() const { return m_decodedFor; }
    static constexpr QSize kUnsizedTarget{1024, 1024};

    State state() const { return m_state; }
    QString errorText() const { return m_error; }
    QImage image() const { return m_image; }

    // Starts loading the image into the memory cache without showing it, decoded by options
    // (the decodeOptions() of the view that will show it).
    static QCoro::Task<void> precache(QUrl url, QString key = {}, CacheManager* cache = nullptr,
                                      DecodeOptions options = {});

    // Where the image is drawn inside bounds for the fit and alignment (public for tests).
    static QRectF targetRect(const QSizeF& imageSize, const QRectF& bounds, Fit fit, Qt::Alignment alignment);

public slots:
    void retry();

signals:
    void stateChanged(talvine::imagecache::CachedNetworkImage::State state);
    void loaded();
    void failed(const QString& error);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> load(quint64 generation, DecodeOptions options);
    // Decodes again when the view now needs more pixels than its picture was decoded for.
    void followSize();
    void setState(State state);
    void layoutOverlays();

    QUrl m_url;
    QString m_key;
    QPointer<CacheManager> m_cache;
    QImage m_image;
    DecodeOptions m_decodedFor;
    QSize m_decodeBound;
    QString m_error;
    State m_state = State::Empty;
    Fit m_fit = Fit::Cover;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_circular = false;
    qreal m_cornerRadius = 0;
    bool m_gapless = true;
    quint64 m_generation = 0;
    QPointer<QWidget> m_placeholder;
    QPointer<QWidget> m_errorView;
};

}  // namespace talvine::imagecache
