#pragma once

#include <QMargins>

namespace talvine {

// The spacing scale: the gaps, paddings and margins the design repeats, smallest first. A size
// that only one component has lives in that component's style struct, never at a call site.
//
//   column({title, gap(AppSpacing::sm), line, gap(AppSpacing::x3l), card});
//   layout->setContentsMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, AppSpacing::x5l);
//   card(GlassIntensity::medium, AppSpacing::all(AppSpacing::xl), content);
struct AppSpacing {
    AppSpacing() = delete;

    static constexpr int xxs = 2;
    static constexpr int xs = 4;
    static constexpr int sm = 6;
    static constexpr int md = 8;
    static constexpr int mdLg = 10;  // between md and lg
    static constexpr int lg = 12;
    static constexpr int lgXl = 14;  // between lg and xl
    static constexpr int xl = 16;
    static constexpr int xlXxl = 18;  // between xl and xxl
    static constexpr int xxl = 20;
    static constexpr int x3l = 24;
    static constexpr int x4l = 28;
    static constexpr int x5l = 32;
    static constexpr int x6l = 36;

    // Padding on all four sides of one step.
    static constexpr QMargins all(int step) { return QMargins(step, step, step, step); }
    // Padding of one step at the sides and another at top and bottom.
    static constexpr QMargins sides(int horizontal, int vertical)
    {
        return QMargins(horizontal, vertical, horizontal, vertical);
    }
};

}  // namespace talvine
