/*
 * Paints a themed backdrop and keeps a rendered copy for the cards inside. paintBackdrop draws
 * four layers in order: a diagonal base gradient, four radial glow orbs, a white sheen from near
 * the top and a shade that darkens towards the bottom. backdropImage renders it once per size and
 * brightness into a device-pixel image and bumps a version number, which glass cards compare to
 * know when their blurred copy is stale. paintEvent only blits the dirty part of that image, and
 * the child always covers the whole widget.
 */
#include "shared/widgets/auth/auth_backdrop.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/paint/kit_color.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

namespace talvine {
namespace {

void paintOrb(QPainter& painter, const QRectF& box, const QColor& colour)
{
    // The radius is half the box width and the colour fades to fully transparent at the edge, so
    // each orb is a soft disc inside its square box.
    QRadialGradient gradient(box.center(), box.width() / 2);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, withAlpha(colour, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(box);
}

}  // namespace

AuthBackdrop::AuthBackdrop(QWidget* child, QWidget* parent) : QWidget(parent)
{
    setChild(child);
}

void AuthBackdrop::setChild(QWidget* child)
{
    m_child = child;
    if (child) {
        child->setParent(this);
        child->setGeometry(rect());
        child->show();
    }
}

AuthBackdrop* AuthBackdrop::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* backdrop = qobject_cast<AuthBackdrop*>(const_cast<QWidget*>(w)))
            return backdrop;
    }
    return nullptr;
}

void AuthBackdrop::paintBackdrop(QPainter& painter, const QSizeF& size, const QWidget* context)
{
    const AppColorScheme& s = AppTheme::of(context).colorScheme;
    const bool dark = s.brightness == Brightness::dark;
    const auto alpha = [dark](qreal darkValue, qreal lightValue) { return dark ? darkValue : lightValue; };
    // Scheme colours that are not set fall back to related ones, so every layer has a valid
    // colour.
    const QColor primaryContainer = s.primaryContainer.isValid() ? s.primaryContainer : s.primary;
    const QColor tertiary = s.tertiary.isValid() ? s.tertiary : s.secondary;
    const QColor shadow = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
    const qreal w = size.width();
    const qreal h = size.height();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // 1. The base gradient.
    const QColor b = over(s.primary, alpha(0.10, 0.07), AppTheme::backgroundColorOf(context));
    // b, the middle stop, is made with over() from primary (0.10 dark, 0.07 light) and the page
    // background; the corner stops a and c are made from b in the same way, so all three share one
    // base.
    const QColor a = over(primaryContainer, alpha(0.14, 0.24), b);
    const QColor c = over(s.tertiaryContainer, alpha(0.10, 0.18), b);
    QLinearGradient base(QPointF(0, 0), QPointF(w, h));
    base.setColorAt(0, a);
    base.setColorAt(0.45, b);
    base.setColorAt(1.0, c);
    painter.fillRect(QRectF(0, 0, w, h), base);

    // 2. The glow orbs.
    paintOrb(painter, QRectF(-120, -140, 460, 460), withAlpha(s.primary, alpha(0.24, 0.22)));
    // Placed from the right edge: x = w + 120 - 360 = w - 240, so with w = 800 this 360-wide orb
    // spans 560 to 920 and a third of it lies outside the page.
    paintOrb(painter, QRectF(w + 120 - 360, h * 0.14, 360, 360), withAlpha(s.surface, alpha(0.08, 0.22)));
    // Its bottom-right corner sits at (w + 100, h + 160), so only the upper-left part of the orb
    // shows.
    paintOrb(painter, QRectF(w + 100 - 520, h + 160 - 520, 520, 520), withAlpha(tertiary, alpha(0.22, 0.20)));
    paintOrb(painter, QRectF(w * 0.08, h * 0.34, 320, 320), withAlpha(primaryContainer, alpha(0.16, 0.20)));

    // 3. The sheen, centred at (-0.15, -0.75) in alignment units, radius 1.15 of the shorter side.
    const QPointF sheenCentre(w / 2 * (1 - 0.15), h / 2 * (1 - 0.75));
    // Alignment units map -1..1 onto 0..w: x = w/2 · 0.85 = 0.425w, y = h/2 · 0.25 = 0.125h. For
    // 400×800 the centre is (170, 100) and the radius 1.15 · 400 = 460.
    QRadialGradient sheen(sheenCentre, 1.15 * std::min(w, h));
    sheen.setColorAt(0, withAlpha(QColor(Qt::white), alpha(0.02, 0.08)));
    sheen.setColorAt(1, withAlpha(QColor(Qt::white), 0));
    painter.fillRect(QRectF(0, 0, w, h), sheen);

    // 4. The shade towards the bottom.
    QLinearGradient shade(QPointF(0, 0), QPointF(0, h));
    shade.setColorAt(0, withAlpha(shadow, 0));
    shade.setColorAt(1, withAlpha(shadow, alpha(0.24, 0.14)));
    painter.fillRect(QRectF(0, 0, w, h), shade);
    painter.restore();
}

const QImage& AuthBackdrop::backdropImage() const
{
    const int brightness = int(AppTheme::brightnessOf(this));
    // m_imageBrightness starts at -1, so the first call always renders; afterwards only a new size
    // or brightness does, and other palette changes reuse the cached image.
    if (m_image.isNull() || m_imageSize != size() || m_imageBrightness != brightness) {
        const qreal dpr = devicePixelRatioF();
        // Sized in device pixels: 400×300 at ratio 2 gives 800×600; expandedTo keeps a zero-size
        // widget from producing a null image.
        m_image = QImage((QSizeF(size()) * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(dpr);
        m_image.fill(Qt::transparent);
        QPainter painter(&m_image);
        paintBackdrop(painter, QSizeF(size()), this);
        m_imageSize = size();
        m_imageBrightness = brightness;
        // Every new render changes the version that cards compare against their blurred cache.
        ++m_version;
    }
    return m_image;
}

void AuthBackdrop::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage& image = backdropImage();
    const QRect dirty = event->rect();
    const qreal dpr = image.devicePixelRatio();
    // The source rectangle is the dirty rectangle scaled to the image's device pixels, so only the
    // exposed part is copied.
    painter.drawImage(QRectF(dirty), image,
                      QRectF(dirty.x() * dpr, dirty.y() * dpr, dirty.width() * dpr, dirty.height() * dpr));
}

void AuthBackdrop::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the child covering the whole backdrop on every resize.
    if (m_child)
        m_child->setGeometry(rect());
}

void AuthBackdrop::changeEvent(QEvent* event)
{
    // Repaints on a palette change; backdropImage rebuilds the image only if the brightness
    // changed.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace talvine
