#pragma once

#include "core/theme/app_breakpoint_sizes.h"

#include <QtGlobal>

class QWidget;

namespace talvine {

// The window widths at which layouts switch (logical pixels), the theme's breakpoint sizes:
// desktop from 600 (side navigation), wide from 1200.
class AppBreakpoints {
public:
    AppBreakpoints() = delete;

    static constexpr qreal kDesktop = AppBreakpointSizes{}.desktop;
    static constexpr qreal kWide = AppBreakpointSizes{}.wide;

    static bool isDesktop(qreal windowWidth) { return windowWidth >= kDesktop; }
    static bool isWide(qreal windowWidth) { return windowWidth >= kWide; }
    // By the width of the widget's window.
    static bool isDesktop(const QWidget* context);
    static bool isWide(const QWidget* context);
};

}  // namespace talvine
