#pragma once

#include <QColor>

namespace talvine {

// The brand's own colours, the same in both themes: the blue the Material schemes are seeded
// from and the status colours cards, badges and charts use for open, closed and in-between.
//
//   painter.setPen(AppTheme::of(this).brand.blue);
struct AppBrandColors {
    QColor blue;  // links, selection marks, the current choice
    QColor green;  // success, open, salary
    QColor red;  // closed, withdraw, failure marks
    QColor violet;  // interviews, work modes
    QColor doneGreen;  // a finished step's check mark
};

}  // namespace talvine
