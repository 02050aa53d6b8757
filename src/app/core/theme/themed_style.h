#pragma once

// Looks are named data. A component's look is a plain style struct (colours, text styles, sizes,
// gaps), and the app names its instances: one for the light theme, one for the dark theme, and
// another pair where the desktop layout differs. A widget takes the named pair as
// `const ThemedStyle<XStyle>&` and reads the instance of its own brightness when it lays out or
// paints, so it follows a theme change by itself and holds no colour or size of its own.
//
//   struct CountBadgeStyle { QColor fill; QColor text; AppTextStyle font; int height; ... };
//   const ThemedStyle<CountBadgeStyle>& bellBadgeStyle();           // in the style file
//   auto* badge = new AppCountBadge(bellBadgeStyle());
//   void AppCountBadge::paintEvent(QPaintEvent*) { const CountBadgeStyle& s = m_style.of(this); ... }
//
// The instances are built once, from the theme's colour roles, and live for the whole run (a
// widget may keep the reference). ThemedStyle<S>::build(fn) makes a pair from fn(theme).

#include "core/theme/app_theme.h"

namespace talvine {

template <class Style> struct ThemedStyle {
    Style light;
    Style dark;

    const Style& of(Brightness brightness) const { return brightness == Brightness::dark ? dark : light; }
    // The instance of the widget's brightness (from its palette).
    const Style& of(const QWidget* context) const { return of(AppTheme::brightnessOf(context)); }

    // The pair built by `make(const AppThemeData&)` from each theme.
    template <class Make> static ThemedStyle build(Make make)
    {
        return ThemedStyle{make(AppTheme::light()), make(AppTheme::dark())};
    }
};

}  // namespace talvine
