#pragma once

// What the kit's gallery tests share: a window of one theme on the page background that shows,
// settles and saves itself under TALVINE_GALLERY_DIR (defined by the test target), and the pixel
// reading and colour comparison of their checks.
//
//   GalleryPage page(Brightness::dark, QSize(560, 420));
//   page.column->addWidget(widget);
//   const QImage image = page.shoot(clock, QStringLiteral("buttons"));   // buttons-dark.png
//   QVERIFY(nearColor(pixelIn(image, page.window.get(), widget, QPoint(4, 4)), expected));

#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <limits>
#include <memory>

namespace talvine::testing {

inline QString themeName(Brightness b)
{
    return b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

inline bool nearColor(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The widgets left to right at their size, `spacing` apart.
inline QWidget* galleryRow(const QList<QWidget*>& items, int spacing = 10)
{
    auto* w = new QWidget;
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items)
        layout->addWidget(item);
    layout->addStretch(1);
    return w;
}

// The colour at a point of `widget` in a picture of its window.
inline QColor pixelIn(const QImage& image, const QWidget* window, const QWidget* widget, QPoint local)
{
    const QPoint p = widget->mapTo(window, local);
    return image.pixelColor(p * image.devicePixelRatio());
}

// The colour inside `widget`'s area of a picture of its window that comes closest to `colour`:
// whether text or an icon was drawn in that colour anywhere in it.
inline QColor closestIn(const QImage& image, const QWidget* window, const QWidget* widget, const QColor& colour)
{
    const qreal dpr = image.devicePixelRatio();
    const QRect area(widget->mapTo(window, QPoint(0, 0)) * dpr, widget->size() * dpr);
    QColor best;
    int bestDistance = std::numeric_limits<int>::max();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor seen = image.pixelColor(x, y);
            const int distance = std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green())
                + std::abs(seen.blue() - colour.blue());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = seen;
            }
        }
    }
    return best;
}

// The colour on screen at a point of a widget, read from its window so that whatever lies behind
// a translucent widget counts.
inline QColor pixelOnScreen(QWidget* widget, QPoint local)
{
    QWidget* window = widget->window();
    return pixelIn(window->grab().toImage(), window, widget, local);
}

inline void saveGalleryPicture(const QImage& image, const QString& name, Brightness brightness)
{
    QDir().mkpath(QStringLiteral(TALVINE_GALLERY_DIR));
    image.save(QStringLiteral(TALVINE_GALLERY_DIR "/") + name + QLatin1Char('-') + themeName(brightness)
               + QStringLiteral(".png"));
}

struct GalleryPage {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QVBoxLayout* column;
    Brightness brightness;

    GalleryPage(Brightness b, QSize size, int margin = 16, int spacing = 12) : brightness(b)
    {
        QPalette palette = AppTheme::of(b).palette();
        palette.setColor(QPalette::Window, AppTheme::backgroundColorOf(b));
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        column = new QVBoxLayout(window.get());
        column->setContentsMargins(margin, margin, margin, margin);
        column->setSpacing(spacing);
        window->resize(size);
    }
    QColor background() const { return AppTheme::backgroundColorOf(brightness); }

    // Shows the page, lets every animation finish (the shimmer back at the start of a sweep),
    // saves it as `<name>-<theme>.png` and returns the picture.
    QImage shoot(ManualClock& clock, const QString& name)
    {
        window->show();
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        clock.advance(4000);
        QCoreApplication::processEvents();
        const QImage image = window->grab().toImage();
        saveGalleryPicture(image, name, brightness);
        return image;
    }
};

}  // namespace talvine::testing
