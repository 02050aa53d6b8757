#pragma once

// What the gallery tests share: a window of one theme on the page background that shows,
// settles and saves itself under TALVINE_GALLERY_DIR (defined by the test target), the pixel
// reading and colour comparison of their checks, and for the screens' galleries their rows (each
// theme at 1280 and 420 wide), the four states of a read and the pictures under "screens".
//
//   GalleryPage page(Brightness::dark, QSize(560, 420));
//   page.column->addWidget(widget);
//   const QImage image = page.shoot(clock, QStringLiteral("buttons"));   // buttons-dark.png
//   QVERIFY(nearColor(pixelIn(image, page.window.get(), widget, QPoint(4, 4)), expected));
//
//   void screens_data() { addScreenRows(); }
//   void screens()
//   {
//       const ScreenRow row = applyScreenRow();   // its theme applied
//       ...
//       saveScreen(host.window.get(), QStringLiteral("company-jobs-") + row.suffix);
//   }

#include "clock/manual_clock.h"
#include "color_compare.h"
#include "core/theme/app_theme.h"
#include "gallery_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <limits>
#include <memory>

Q_DECLARE_METATYPE(talvine::Brightness)

namespace talvine::testing {

inline QString themeName(Brightness b)
{
    return b == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// The columns "brightness" and "width", without rows.
inline void addScreenColumns()
{
    QTest::addColumn<Brightness>("brightness");
    QTest::addColumn<int>("width");
}

// Those columns with a row for each theme of the pass at 1280 and at 420 wide, tagged
// "<theme>-<width>".
inline void addScreenRows()
{
    addScreenColumns();
    for (Brightness b : galleryThemes()) {
        for (int width : {1280, 420})
            QTest::addRow("%s-%d", qPrintable(themeName(b)), width) << b << width;
    }
}

// The theme and width of the row running; `suffix` names them for a picture: "<theme>-<width>".
struct ScreenRow {
    Brightness brightness;
    int width;
    QString suffix;
};

// Reads the row's theme and width and applies the theme and the pass's language.
inline ScreenRow applyScreenRow()
{
    QFETCH(Brightness, brightness);
    QFETCH(int, width);
    AppTheme::apply(brightness);
    applyGalleryLanguage();
    return {brightness, width, themeName(brightness) + QLatin1Char('-') + QString::number(width)};
}

// The states a screen's read is pictured in.
enum class GalleryState { loading, data, empty, error };
constexpr GalleryState kGalleryStates[]
    = {GalleryState::loading, GalleryState::data, GalleryState::empty, GalleryState::error};

inline QString stateName(GalleryState s)
{
    static const char* const names[] = {"loading", "data", "empty", "error"};
    return QString::fromLatin1(names[int(s)]);
}

// Settles a read the test decides (resolve(), fail()) as the state asks: with `data`, with
// `empty`, failed, or not at all while loading.
template <class Read, class T> void settleRead(Read& read, GalleryState state, T data, T empty)
{
    if (state == GalleryState::data)
        read.resolve(std::move(data));
    else if (state == GalleryState::empty)
        read.resolve(std::move(empty));
    else if (state == GalleryState::error)
        read.fail(QStringLiteral("Could not reach the server"));
}

// Saves a picture of `window` as TALVINE_GALLERY_DIR/screens/<name>.png (screens-tr in the
// Turkish pass, which first checks that no text is left in English), after a moment for what
// does not run on the test's clock to land (an image that fails to load shows its placeholder).
inline void saveScreen(QWidget* window, const QString& name)
{
    QTest::qWait(30);
    verifyShownInGalleryLanguage(window, name);
    const QString dir = QStringLiteral(TALVINE_GALLERY_DIR "/") + galleryScreensFolder();
    QDir().mkpath(dir);
    QVERIFY(window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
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
