#pragma once

namespace talvine {

// The spacing scale: the gaps, paddings and margins the design repeats, smallest first. A size
// that only one place has stays a number at that place.
//
//   column({title, gap(AppSpacing::sm), line, gap(AppSpacing::x3l), card});
//   layout->setContentsMargins(AppSpacing::xl, AppSpacing::md, AppSpacing::xl, AppSpacing::x5l);
struct AppSpacing {
    AppSpacing() = delete;

    static constexpr int xxs = 2;
    static constexpr int xs = 4;
    static constexpr int sm = 6;
    static constexpr int md = 8;
    static constexpr int lg = 12;
    static constexpr int xl = 16;
    static constexpr int xxl = 20;
    static constexpr int x3l = 24;
    static constexpr int x4l = 28;
    static constexpr int x5l = 32;
};

}  // namespace talvine
