#pragma once

#include <QtGlobal>

class QWidget;

namespace talvine {

// The window widths at which layouts switch (logical pixels): desktop from 600 (side navigation),
// wide from 1200.
class AppBreakpoints {
public:
    AppBreakpoints() = delete;

    static constexpr qreal kDesktop = 600;
    static constexpr qreal kWide = 1200;

    static bool isDesktop(qreal windowWidth) { return windowWidth >= kDesktop; }
    static bool isWide(qreal windowWidth) { return windowWidth >= kWide; }
    // By the width of the widget's window.
    static bool isDesktop(const QWidget* context);
    static bool isWide(const QWidget* context);
};

}  // namespace talvine
