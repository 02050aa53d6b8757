#pragma once

// Whether a toast can be seen in its window, for the tests of what shows toasts over sheets and
// viewers: where the toast's box lies, the window shows the toast's fill laid over what is there
// without the toast, so nothing is stacked above it and no scrim darkens it. The toast must have
// finished coming in (the test's clock advanced past AppToaster::kEnterMs).
//
//   AppToastView* toast = AppToaster::find(page)->toasts().first();
//   QVERIFY(toastShowsOnTop(toast));
//   saveToastShot(window, QStringLiteral("toast-over-job-sheet"));   // gallery/toasts/…png

#include "color_compare.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/paint/kit_color.h"

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace talvine::testing {

inline bool toastShowsOnTop(AppToastView* toast)
{
    QWidget* window = toast->window();
    const QRect box = toast->boxRect();
    // A spot of plain fill: in the box's padding, left of the icon, halfway down.
    const QRect spot(toast->mapTo(window, QPoint(box.left() + 6, box.center().y())), QSize(1, 1));
    const QColor seen = window->grab(spot).toImage().pixelColor(0, 0);
    toast->hide();
    const QColor under = window->grab(spot).toImage().pixelColor(0, 0);
    toast->show();
    const QColor expected = compositeOver(AppToastView::colorsFor(toast->kind(), toast).background, under);
    if (nearColor(seen, expected))
        return true;
    qWarning("the toast \"%s\" is not on top: %s where its fill over %s is %s", qPrintable(toast->message()),
             qPrintable(seen.name()), qPrintable(under.name()), qPrintable(expected.name()));
    return false;
}

// Saves a picture of `window` as TALVINE_GALLERY_DIR/toasts/<name>.png.
inline void saveToastShot(QWidget* window, const QString& name)
{
    const QString dir = QStringLiteral(TALVINE_GALLERY_DIR "/toasts");
    QDir().mkpath(dir);
    QVERIFY(window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace talvine::testing
