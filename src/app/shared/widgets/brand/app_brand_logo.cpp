/*
 * Draws the brand logo at a chosen height, choosing among four SVG resources by long or short form
 * and by the theme's brightness. SVG renderers are built once per resource path and kept for the
 * life of the process. Each paint rasterises the artwork to an image at device-pixel size and
 * caches it in QPixmapCache. sizeHint derives the width from the artwork's view box aspect ratio,
 * and logoRect shrinks the artwork to the widget's width when needed and places it by the
 * alignment. A palette change can switch the asset, so it triggers both relayout and repaint.
 */
#include "shared/widgets/brand/app_brand_logo.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/paint/svg_image.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

// The logo artwork lives in a resource file of the static app library; referencing its
// initialiser keeps it linked in.
static void initBrandResources()
{
    // The static lambda runs resource registration on the first call only; later calls do nothing.
    static const bool done = [] {
        Q_INIT_RESOURCE(brand);
        return true;
    }();
    Q_UNUSED(done);
}

namespace talvine {

AppBrandLogo::AppBrandLogo(qreal height, bool isLong, QWidget* parent)
    : QWidget(parent), m_height(height), m_long(isLong)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Talvine"));
}

QString AppBrandLogo::assetPath(bool isLong, Brightness brightness)
{
    const bool dark = brightness == Brightness::dark;
    if (isLong)
        return dark ? QStringLiteral(":/assets/images/white-long-logo.svg")
                    : QStringLiteral(":/assets/images/blue-long-logo.svg");
    return dark ? QStringLiteral(":/assets/images/white-logo.svg") : QStringLiteral(":/assets/images/blue-logo.svg");
}

QString AppBrandLogo::currentAsset() const
{
    return assetPath(m_long, AppTheme::brightnessOf(this));
}

QSvgRenderer* AppBrandLogo::renderer(const QString& path)
{
    initBrandResources();
    // Renderers are keyed by resource path and never deleted. Since paths come only from
    // currentAsset, the map holds at most the four asset paths.
    static QHash<QString, QSvgRenderer*> renderers;
    // operator[] inserts a null slot on the first lookup of a path, and the reference lets the
    // next lines fill that slot in place.
    QSvgRenderer*& r = renderers[path];
    if (!r)
        r = new QSvgRenderer(path);
    return r;
}

void AppBrandLogo::setLogoHeight(qreal height)
{
    m_height = height;
    updateGeometry();
    update();
}

void AppBrandLogo::setLong(bool isLong)
{
    m_long = isLong;
    updateGeometry();
    update();
}

void AppBrandLogo::setLogoAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize AppBrandLogo::sizeHint() const
{
    const QSizeF natural = renderer(currentAsset())->viewBoxF().size();
    // The width follows the view box's aspect ratio: a 200 by 50 box at height 52 gives 208. A
    // view box of zero height falls back to a square hint.
    const qreal width = natural.height() > 0 ? natural.width() * m_height / natural.height() : m_height;
    return {int(std::ceil(width)), int(std::ceil(m_height))};
}

QRectF AppBrandLogo::logoRect() const
{
    const QSizeF natural = renderer(currentAsset())->viewBoxF().size();
    // An empty view box yields an empty rect, and paintEvent then draws nothing.
    if (natural.isEmpty())
        return {};
    // Contain: as large as the height allows, never wider than the widget.
    QSizeF size(natural.width() * m_height / natural.height(), m_height);
    if (size.width() > width())
        size = natural.scaled(QSizeF(width(), m_height), Qt::KeepAspectRatio);
    qreal x = (width() - size.width()) / 2;
    // Left wins if both horizontal flags are set. With neither set, the logo stays horizontally
    // centred.
    if (m_alignment & Qt::AlignLeft)
        x = 0;
    else if (m_alignment & Qt::AlignRight)
        x = width() - size.width();
    const qreal y = (height() - size.height()) / 2;
    return QRectF(QPointF(x, y), size);
}

void AppBrandLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF target = logoRect();
    if (target.isEmpty())
        return;
    // Drawn once per artwork and size, as an image: the artwork's paths are many.
    const qreal ratio = devicePixelRatioF();
    // The image is rendered at device pixels so it stays sharp on high-DPI screens: 208 by 52 at a
    // ratio of 2 renders at 416 by 104.
    const QSize pixels = (target.size() * ratio).toSize();
    const QString asset = currentAsset();
    // The ratio is part of the key, because the same pixel size at another ratio covers a
    // different logical size.
    const QString key = QStringLiteral("talvine-brand-logo:%1:%2x%3:%4")
                            .arg(asset)
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap::fromImage(svgImage(*renderer(asset), pixels));
        // Setting the ratio makes drawPixmap place the image at the logical target size rather
        // than at its pixel size.
        pixmap.setDevicePixelRatio(ratio);
        QPixmapCache::insert(key, pixmap);
    }
    painter.drawPixmap(target.topLeft(), pixmap);
}

void AppBrandLogo::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The dark and light assets may have different view boxes, so the size hint may change
        // along with the asset.
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace talvine
